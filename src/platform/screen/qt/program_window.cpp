// SPDX-License-Identifier: GPL-3.0-or-later
#include "program_window.h"

#include "geometry.h"
#include "key_translation.h"
#include "our_windows.h"
#include "plain_text.h"

#include <QLabel>
#include <QCloseEvent>
#include <QMoveEvent>
#include <QShowEvent>
#include <QProgressBar>
#include <QPushButton>

#include <algorithm>
#include <climits>

namespace platform::screen::qt {
namespace {

constexpr short kMovableModalVariant = 5;

int ClampToInt(long value) { return int(std::clamp<long>(value, INT_MIN, INT_MAX)); }

}  // namespace

ProgramWindow::ProgramWindow(const WindowModel& model, InputChannel& input, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      input_(input),
      id_(model.id) {
  MarkOurs(*this);
  setAttribute(Qt::WA_DeleteOnClose, false);
  // A movable modal dialog keeps the rest of the program out of reach, as the
  // program expects while it polls the dialog during a transfer.
  setWindowModality(model.variant == kMovableModalVariant ? Qt::ApplicationModal : Qt::NonModal);
  Update(model);
}

void ProgramWindow::Update(const WindowModel& model) {
  setWindowTitle(LiteralWindowTitle(model.title));
  const QRect bounds = ToQRect(model.bounds);
  setFixedSize(bounds.size());
  // setGeometry places the content area; move() would place the frame.
  if (geometry() != bounds) setGeometry(bounds);
  std::vector<ItemKind> kinds;
  for (const auto& item : model.items) kinds.push_back(item.kind);
  if (kinds != kinds_) MakeItems(model);
  // The whole model is newer than anything taken for the next frame.
  pending_.assign(items_.size(), std::nullopt);
  for (std::size_t i = 0; i < items_.size(); ++i) PushItem(model.items[i], *items_[i]);
  setVisible(model.visible);
}

void ProgramWindow::MakeItems(const WindowModel& model) {
  for (QWidget* item : items_) delete item;
  items_.clear();
  kinds_.clear();
  for (std::size_t i = 0; i < model.items.size(); ++i) {
    const DialogItemModel& item = model.items[i];
    QWidget* widget = nullptr;
    switch (item.kind) {
      case ItemKind::kButton: {
        auto* button = new QPushButton(this);
        // Return must not press it behind the program's back either.
        button->setAutoDefault(false);
        button->setDefault(false);
        // Tab reaches it and Space presses it; its focus frame shows.
        button->setFocusPolicy(Qt::StrongFocus);
        // The button tracks the click; the program hit-tests a mouseDown at
        // its centre, in the same global coordinates as the window's bounds.
        connect(button, &QPushButton::clicked, this, [this, button] {
          // Where the window really is goes first: Wayland places windows
          // itself and a client never learns where, so the place reported
          // and the point posted must come from the same geometry.
          input_.WindowMoved(id_, ToRect(geometry()));
          const QPoint centre = geometry().topLeft() + button->geometry().center();
          input_.Post(MouseDownAt(centre, Qt::NoModifier));
        });
        widget = button;
        break;
      }
      case ItemKind::kProgressBar: {
        auto* bar = new QProgressBar(this);
        bar->setTextVisible(false);
        widget = bar;
        break;
      }
      case ItemKind::kStaticText: {
        auto* label = new QLabel(this);
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        widget = label;
        break;
      }
      case ItemKind::kUserItem:
        widget = new QWidget(this);
        break;
    }
    widget->setGeometry(ToQRect(item.bounds));
    widget->show();
    items_.push_back(widget);
    kinds_.push_back(item.kind);
  }
}

void ProgramWindow::PushItem(const DialogItemModel& model, QWidget& widget) {
  // A disabled item only stops reporting clicks; texts and bars are drawn as
  // usual (Qt would grey a disabled label, and the progress text is one).
  if (qobject_cast<QPushButton*>(&widget)) widget.setEnabled(model.enabled);
  if (auto* button = qobject_cast<QPushButton*>(&widget)) {
    button->setText(LiteralMnemonicText(model.text));
  } else if (auto* label = qobject_cast<QLabel*>(&widget)) {
    label->setText(QString::fromStdString(model.text));
  } else if (auto* bar = qobject_cast<QProgressBar*>(&widget)) {
    // An empty range would make Qt's bar a busy indicator; 0 of 0 is an empty bar.
    const int minimum = ClampToInt(model.minimum);
    const int maximum = std::max(ClampToInt(model.maximum), minimum + 1);
    bar->setRange(minimum, maximum);
    bar->setValue(std::clamp(ClampToInt(model.value), minimum, maximum));
  }
}

void ProgramWindow::UpdateItem(const WindowModel& model, int item) {
  if (item < 1 || item > int(items_.size()) || item > int(model.items.size())) return;
  pending_[item - 1] = model.items[item - 1];
  pacer_.Request();
}

void ProgramWindow::PushPending() {
  for (std::size_t i = 0; i < items_.size(); ++i) {
    if (!pending_[i]) continue;
    QWidget& widget = *items_[i];
    // QProgressBar::setValue repaints by itself; with updates off it only
    // takes the value. The one paint comes below, in this frame, so that
    // what the program does next (a close that drains for seconds) cannot
    // hold it back.
    widget.setUpdatesEnabled(false);
    PushItem(*pending_[i], widget);
    pending_[i].reset();
    widget.setUpdatesEnabled(true);
    widget.repaint();
  }
}

void ProgramWindow::PaintNow() {
  pacer_.RunPending();
  if (isVisible()) repaint();
}

void ProgramWindow::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // The first enabled button has the focus, drawn as after a Tab, so that
  // Space presses it without a click first.
  for (QWidget* item : items_) {
    if (qobject_cast<QPushButton*>(item) && item->isEnabled()) {
      item->setFocus(Qt::TabFocusReason);
      break;
    }
  }
  setAttribute(Qt::WA_KeyboardFocusChange);
}

void ProgramWindow::closeEvent(QCloseEvent* event) {
  // The window's close button is the dialog's cancel: Escape, which the
  // program's poll takes as one. The program closes the window itself.
  event->ignore();
  EventRecord escape{};
  escape.what = keyDown;
  escape.message = UInt32(kEscapeKeyCode) << 8 | 0x1B;
  input_.Post(escape);
}

void ProgramWindow::moveEvent(QMoveEvent* event) {
  QDialog::moveEvent(event);
  input_.WindowMoved(id_, ToRect(geometry()));
}

}  // namespace platform::screen::qt
