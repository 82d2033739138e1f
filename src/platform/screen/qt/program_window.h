// SPDX-License-Identifier: GPL-3.0-or-later
// A window of the Toolbox's list, painted from its dialog items as child
// widgets at their rectangles.
#pragma once

#include "../../private_header.h"

#include "frame_pacer.h"
#include "input_channel.h"

#include <QDialog>

#include <optional>
#include <vector>

namespace platform::screen::qt {

class ProgramWindow : public QDialog {
  Q_OBJECT

 public:
  // `owner` (the main window) is its transient parent; the window stays a
  // window of its own, placed at the model's bounds.
  ProgramWindow(const WindowModel& model, InputChannel& input, QWidget* owner = nullptr);

  WindowId id() const { return id_; }
  // Brings title, place and items up to date; items are remade only when
  // their kinds changed.
  void Update(const WindowModel& model);
  // Takes one item's new value or text (1-based) and shows it at the next
  // frame: a job that updates its progress after every chunk costs a paint a
  // frame, not a paint a chunk, and never waits for one.
  void UpdateItem(const WindowModel& model, int item);
  // Shows what UpdateItem took and paints the window now, so that the last
  // state is on the screen before the window goes.
  void PaintNow();

 public slots:
  // Escape and the window's close never end it behind the program's back.
  void reject() override {}

 protected:
  void moveEvent(QMoveEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  // The items at their rectangles, grown where the font and the text need
  // more room (a text's lines, a button's label), what is below them moved
  // down and the window as much taller; at the default font the rectangles
  // hold and nothing moves.
  void LayOut();
  // The rectangle item `item` (0-based) needs at its place.
  QRect ItemNeeds(std::size_t item) const;
  // The bounds told to the program: the window's place, the model's size.
  Rect ReportedBounds() const;
  void MakeItems(const WindowModel& model);
  void PushItem(const DialogItemModel& model, QWidget& widget);
  // The frame: pushes the items changed since the last one and paints them.
  void PushPending();

  InputChannel& input_;
  WindowId id_;
  QRect bounds_;                    // the model's, of the content area
  std::vector<QRect> item_bounds_;  // the model's rectangles, in the window
  std::vector<ItemKind> kinds_;
  std::vector<QWidget*> items_;                          // owned by this window as its children
  std::vector<std::optional<DialogItemModel>> pending_;  // taken, not yet shown
  FramePacer pacer_{[this] { PushPending(); }};
};

}  // namespace platform::screen::qt
