// SPDX-License-Identifier: GPL-3.0-or-later
#include "drawing_item.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <limits>

namespace platform::screen::qt {
namespace {

constexpr double kMargin = 3;  // pixels around the drawing

struct Extent {
  double left = std::numeric_limits<double>::max();
  double bottom = std::numeric_limits<double>::max();
  double right = std::numeric_limits<double>::lowest();
  double top = std::numeric_limits<double>::lowest();
};

Extent ExtentOf(const ItemDrawing& drawing) {
  Extent e;
  for (const auto& line : drawing.lines)
    for (const DrawingPoint& p : line) {
      e.left = std::min(e.left, p.x);
      e.right = std::max(e.right, p.x);
      e.bottom = std::min(e.bottom, p.y);
      e.top = std::max(e.top, p.y);
    }
  return e;
}

}  // namespace

DrawingItem::DrawingItem(QWidget* parent) : QWidget(parent) {}

void DrawingItem::Show(std::shared_ptr<const ItemDrawing> drawing, std::size_t done) {
  if (drawing == drawing_ && done == done_) return;
  drawing_ = std::move(drawing);
  done_ = done;
  update();
}

void DrawingItem::paintEvent(QPaintEvent*) {
  if (!drawing_ || drawing_->lines.empty()) return;
  const Extent e = ExtentOf(*drawing_);
  const double width = std::max(e.right - e.left, 0.0);
  const double height = std::max(e.top - e.bottom, 0.0);
  const double roomX = std::max(1.0, double(this->width()) - 2 * kMargin);
  const double roomY = std::max(1.0, double(this->height()) - 2 * kMargin);
  // A drawing without width or height (one straight cut) is a line
  // across the middle.
  double scale = std::numeric_limits<double>::max();
  if (width > 0) scale = std::min(scale, roomX / width);
  if (height > 0) scale = std::min(scale, roomY / height);
  if (!std::isfinite(scale) || scale == std::numeric_limits<double>::max()) scale = 1;
  const double offsetX = kMargin + (roomX - width * scale) / 2;
  const double offsetY = kMargin + (roomY - height * scale) / 2;
  // y goes up in the drawing, down on the screen.
  const auto place = [&](const DrawingPoint& p) {
    return QPointF(offsetX + (p.x - e.left) * scale, offsetY + (e.top - p.y) * scale);
  };

  QPainterPath done;
  QPainterPath rest;
  std::size_t counted = 0;
  for (const auto& line : drawing_->lines) {
    if (line.empty()) continue;
    // Points [0, reached) of this line are done: the line up to the last
    // of them in the one colour, the rest from there in the other.
    const std::size_t reached = done_ > counted ? std::min(line.size(), done_ - counted) : 0;
    counted += line.size();
    if (reached >= 2) {
      done.moveTo(place(line[0]));
      for (std::size_t i = 1; i < reached; ++i) done.lineTo(place(line[i]));
    }
    if (reached < line.size()) {
      const std::size_t from = reached == 0 ? 0 : reached - 1;
      rest.moveTo(place(line[from]));
      for (std::size_t i = from + 1; i < line.size(); ++i) rest.lineTo(place(line[i]));
    }
  }
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(palette().color(QPalette::WindowText), 1));
  painter.drawPath(rest);
  painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
  painter.drawPath(done);
}

}  // namespace platform::screen::qt
