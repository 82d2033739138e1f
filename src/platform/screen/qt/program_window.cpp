// SPDX-License-Identifier: GPL-3.0-or-later
#include "program_window.h"

#include "drawing_item.h"
#include "geometry.h"
#include "key_translation.h"
#include "our_windows.h"
#include "plain_text.h"
#include "text_item.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QMoveEvent>
#include <QShowEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionButton>

#include <algorithm>
#include <climits>
#include <numeric>

namespace platform::screen::qt {
namespace {

constexpr short kMovableModalVariant = 5;

int ClampToInt(long value) { return int(std::clamp<long>(value, INT_MIN, INT_MAX)); }

// What a button's text takes with the style's margins and frame, in its
// font (not the style's smallest button, which may be wider than the
// item's rectangle at the default font).
QSize ButtonNeeds(const QPushButton& button) {
  QStyleOptionButton option;
  option.initFrom(&button);
  const QStyle& style = *button.style();
  const int margin = style.pixelMetric(QStyle::PM_ButtonMargin, &option, &button);
  const int frame = style.pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &button);
  const QSize text = button.fontMetrics().size(Qt::TextShowMnemonic, button.text());
  return text + QSize(2 * (margin + frame), 2 * frame);
}

bool OnWayland() { return QGuiApplication::platformName().startsWith(QLatin1String("wayland")); }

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
  bounds_ = ToQRect(model.bounds);
  std::vector<ItemKind> kinds;
  for (const auto& item : model.items) kinds.push_back(item.kind);
  if (kinds != kinds_) MakeItems(model);
  item_bounds_.clear();
  for (const auto& item : model.items) item_bounds_.push_back(ToQRect(item.bounds));
  // The whole model is newer than anything taken for the next frame.
  pending_.assign(items_.size(), std::nullopt);
  for (std::size_t i = 0; i < items_.size(); ++i) PushItem(model.items[i], *items_[i]);
  LayOut();
  setVisible(model.visible);
}

QRect ProgramWindow::ItemNeeds(std::size_t item) const {
  QRect needed = item_bounds_[item];
  if (const auto* text = qobject_cast<const TextItem*>(items_[item])) {
    needed.setHeight(std::max(needed.height(), text->heightForWidth(needed.width())));
  } else if (const auto* button = qobject_cast<const QPushButton*>(items_[item])) {
    // Wider to the left: the buttons sit at the right edge.
    const QSize text = ButtonNeeds(*button);
    const int width = std::max(needed.width(), text.width());
    needed = QRect(std::max(0, needed.left() + needed.width() - width), needed.top(), width,
                   std::max(needed.height(), text.height()));
  }
  return needed;
}

void ProgramWindow::LayOut() {
  // An item taller than its rectangle pushes down every item below it, and
  // the window grows by as much; items beside it stay where they are.
  std::vector<QRect> placed(items_.size());
  std::vector<int> below(items_.size(), 0);  // how far the item moves down
  std::vector<std::size_t> order(items_.size());
  std::iota(order.begin(), order.end(), std::size_t(0));
  std::stable_sort(order.begin(), order.end(),
                   [this](std::size_t a, std::size_t b) { return item_bounds_[a].top() < item_bounds_[b].top(); });
  int growth = 0;
  for (std::size_t at = 0; at < order.size(); ++at) {
    const std::size_t i = order[at];
    placed[i] = ItemNeeds(i);
    for (std::size_t before = 0; before < at; ++before) {
      const std::size_t j = order[before];
      const QRect& above = item_bounds_[j];
      if (above.top() + above.height() <= item_bounds_[i].top())
        below[i] = std::max(below[i], below[j] + placed[j].height() - above.height());
    }
    placed[i].translate(0, below[i]);
    growth = std::max(growth, below[i] + placed[i].height() - item_bounds_[i].height());
  }
  for (std::size_t i = 0; i < items_.size(); ++i)
    if (items_[i]->geometry() != placed[i]) items_[i]->setGeometry(placed[i]);

  QRect frame(bounds_.topLeft(), bounds_.size() + QSize(0, growth));
  // A window that grew stays on the screen (Wayland places windows itself).
  const QScreen* shown = screen();
  if (growth > 0 && shown != nullptr && !OnWayland()) {
    const QRect desk = shown->availableGeometry();
    if (frame.bottom() > desk.bottom()) frame.moveBottom(desk.bottom());
    if (frame.top() < desk.top()) frame.moveTop(desk.top());
  }
  setFixedSize(frame.size());
  // setGeometry places the content area; move() would place the frame.
  if (geometry() != frame) setGeometry(frame);
}

Rect ProgramWindow::ReportedBounds() const {
  // Where the window is, at the model's size: the program hit-tests its
  // items in the rectangles it gave them, whatever room the font took.
  return ToRect(QRect(geometry().topLeft(), bounds_.size()));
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
        // the centre of the item's rectangle, in the same global coordinates
        // as the window's bounds.
        connect(button, &QPushButton::clicked, this, [this, i] {
          // Where the window really is goes first: Wayland places windows
          // itself and a client never learns where, so the place reported
          // and the point posted must come from the same geometry.
          input_.WindowMoved(id_, ReportedBounds());
          const QPoint centre = geometry().topLeft() + item_bounds_[i].center();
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
      case ItemKind::kStaticText:
        widget = new TextItem(this);
        break;
      case ItemKind::kUserItem:
        // Blank unless the program gives it a drawing.
        widget = new DrawingItem(this);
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
  } else if (auto* drawing = qobject_cast<DrawingItem*>(&widget)) {
    drawing->Show(model.drawing, model.drawingDone);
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
  bool texts = false;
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
    texts = texts || qobject_cast<TextItem*>(&widget) != nullptr;
  }
  // A text that takes another number of lines moves what is below it.
  if (texts) LayOut();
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
  input_.WindowMoved(id_, ReportedBounds());
}

}  // namespace platform::screen::qt
