// SPDX-License-Identifier: GPL-3.0-or-later
#include "Drawing.h"

#include <algorithm>
#include <cmath>

namespace plotlang {
namespace {

double Distance(Point a, Point b) { return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y)); }

// Keeps the first and last points and, between them, each point at least
// `tolerance` from the one kept before it.
void Simplify(Polyline& line, double tolerance) {
  std::size_t kept = 1;
  for (std::size_t i = 1; i < line.points.size(); ++i) {
    const bool last = i + 1 == line.points.size();
    if (!last && Distance(line.points[kept - 1], line.points[i]) < tolerance) continue;
    // The last point replaces a kept one that is too close to it.
    if (last && kept >= 2 && Distance(line.points[kept - 1], line.points[i]) < tolerance) --kept;
    line.points[kept] = line.points[i];
    line.known[kept] = line.known[i];
    ++kept;
  }
  line.points.resize(kept);
  line.known.resize(kept);
}

bool WithinOfStart(const Polyline& line, double tolerance) {
  for (const Point& p : line.points)
    if (Distance(line.points.front(), p) >= tolerance) return false;
  return true;
}

}  // namespace

std::size_t Polyline::PointsReached(std::uint64_t taken) const {
  return std::size_t(std::lower_bound(known.begin(), known.end(), taken) - known.begin());
}

Drawing::Drawing(std::size_t maxPoints) : max_(std::max<std::size_t>(maxPoints, 16)) {}

void Drawing::AddPoint(Polyline& line, Point p, std::uint64_t known) {
  // The newest point is always the polyline's end; the one before it stays
  // only when it is far enough from the one kept before that.
  const std::size_t n = line.points.size();
  if (tolerance_ > 0 && n >= 2 && Distance(line.points[n - 2], line.points[n - 1]) < tolerance_) {
    line.points[n - 1] = p;
    line.known[n - 1] = known;
    return;
  }
  line.points.push_back(p);
  line.known.push_back(known);
  ++points_;
}

void Drawing::CloseLine() {
  // A path too small to see at the scale reached is left out.
  if (open_ && tolerance_ > 0 && WithinOfStart(lines_.back(), tolerance_)) {
    points_ -= lines_.back().points.size();
    lines_.pop_back();
  }
  open_ = false;
}

void Drawing::Recount() {
  points_ = 0;
  for (const Polyline& line : lines_) points_ += line.points.size();
}

void Drawing::Take(const Segment& segment) {
  if (!segment.down) {
    CloseLine();
    return;
  }
  if (!anyCut_) low_ = high_ = segment.from;
  anyCut_ = true;
  for (const Point& p : {segment.from, segment.to}) {
    low_ = {std::min(low_.x, p.x), std::min(low_.y, p.y)};
    high_ = {std::max(high_.x, p.x), std::max(high_.y, p.y)};
  }
  if (open_ && lastEnd_ == segment.from) {
    AddPoint(lines_.back(), segment.to, segment.known);
  } else {
    CloseLine();
    lines_.push_back(Polyline{{segment.from, segment.to}, {segment.known, segment.known}});
    points_ += 2;
  }
  open_ = true;
  lastEnd_ = segment.to;
  if (points_ > max_) Thin();
}

void Drawing::Thin() {
  // Coarser each time, until half the budget is left for what follows. When
  // the points are mostly the two ends of many paths, a coarser scale would
  // only lose shapes: paths are left out instead, every second one (the
  // last, which may go on, is kept).
  const double extent = std::max(high_.x - low_.x, high_.y - low_.y);
  for (int round = 0; round < 128 && points_ > max_ / 2; ++round) {
    const std::size_t ends = 2 * lines_.size();
    if (tolerance_ == 0 || lines_.size() <= 1 || points_ - ends > max_ / 4) {
      tolerance_ = tolerance_ > 0 ? tolerance_ * 2 : std::max(extent / 1024, 1e-6);
      for (Polyline& line : lines_) Simplify(line, tolerance_);
      const bool lastGoes = WithinOfStart(lines_.back(), tolerance_);
      std::erase_if(lines_, [&](const Polyline& line) { return WithinOfStart(line, tolerance_); });
      if (lastGoes) open_ = false;
    } else {
      std::vector<Polyline> kept;
      kept.reserve(lines_.size() / 2 + 1);
      for (std::size_t i = 0; i < lines_.size(); ++i)
        if (i % 2 == 0 || i + 1 == lines_.size()) kept.push_back(std::move(lines_[i]));
      lines_ = std::move(kept);
      omitsPaths_ = true;
    }
    Recount();
    if (lines_.empty()) open_ = false;
  }
}

}  // namespace plotlang
