// SPDX-License-Identifier: GPL-3.0-or-later
// A user item of a program window, and the chooser's preview: it paints
// the item's drawing (a job's cuts) scaled to fit with its proportions
// kept, the part done in the palette's highlight colour and the rest in
// its text colour; nothing while there is no drawing.
#pragma once

#include "../../private_header.h"

#include "screen/screen.h"

#include <QWidget>

#include <memory>

namespace platform::screen::qt {

class DrawingItem : public QWidget {
  Q_OBJECT

 public:
  explicit DrawingItem(QWidget* parent = nullptr);

  // Repaints only when the drawing or the part done changed.
  void Show(std::shared_ptr<const ItemDrawing> drawing, std::size_t done);
  const ItemDrawing* drawing() const { return drawing_.get(); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  std::shared_ptr<const ItemDrawing> drawing_;
  std::size_t done_ = 0;
};

}  // namespace platform::screen::qt
