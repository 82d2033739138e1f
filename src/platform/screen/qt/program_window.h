// A window of the Toolbox's list, painted from its dialog items as child
// widgets at their rectangles.
#pragma once

#include "input_channel.h"

#include <QDialog>

#include <vector>

namespace platform::screen::qt {

class ProgramWindow : public QDialog {
  Q_OBJECT

 public:
  ProgramWindow(const WindowModel& model, InputChannel& input);

  WindowId id() const { return id_; }
  // Brings title, place and items up to date; items are remade only when
  // their kinds changed.
  void Update(const WindowModel& model);
  // Sets one item's value or text and paints it at once (1-based).
  void UpdateItem(const WindowModel& model, int item);

 public slots:
  // Escape and the window's close never end it behind the program's back.
  void reject() override {}

 protected:
  void moveEvent(QMoveEvent* event) override;

 private:
  void MakeItems(const WindowModel& model);
  void PushItem(const DialogItemModel& model, QWidget& widget);

  InputChannel& input_;
  WindowId id_;
  std::vector<ItemKind> kinds_;
  std::vector<QWidget*> items_;  // owned by this window as its children
};

}  // namespace platform::screen::qt
