// SPDX-License-Identifier: GPL-3.0-or-later
#include "input_filter.h"

#include "key_translation.h"
#include "menu_bar_view.h"
#include "our_windows.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenuBar>
#include <QMouseEvent>
#include <QShortcutEvent>

namespace platform::screen::qt {
namespace {

bool IsQuitKey(const QKeyEvent& key) {
  const auto modifiers = key.modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
  return key.key() == Qt::Key_Q && modifiers == Qt::ControlModifier;
}

// Swallows an event: it is the program's now. Qt passes an unaccepted key or
// press on to the parent widget, which would reach this filter a second time.
bool Take(QEvent* event) {
  event->accept();
  return true;
}

}  // namespace

InputFilter::InputFilter(InputChannel& input, QMenuBar& bar, const MenuBarView& view)
    : input_(input), bar_(bar), view_(view) {
  // Qt drops an application's filter when the filter goes.
  qApp->installEventFilter(this);
}

bool InputFilter::OnBar(const QWidget& widget) const { return &widget == &bar_ || bar_.isAncestorOf(&widget); }

bool InputFilter::eventFilter(QObject* watched, QEvent* event) {
  // Qt also shows input to the QWindow behind a widget; take it once, at the widget.
  if (!watched->isWidgetType()) return false;
  auto& widget = *static_cast<QWidget*>(watched);
  if (!IsOurs(widget)) return false;
  // While a menu is tracked, the open menu hands presses and moves on to the
  // bar (sliding across titles); those are Qt's.
  if (view_.tracking() && OnBar(widget)) return false;

  switch (event->type()) {
    case QEvent::MouseButtonPress: {
      // A button tracks its own click and reports it on clicked().
      if (!OnBar(widget) && qobject_cast<QAbstractButton*>(&widget)) return false;
      const auto& press = *static_cast<QMouseEvent*>(event);
      // The program knows one button; the others only must not open a menu.
      if (press.button() != Qt::LeftButton) return OnBar(widget) ? Take(event) : false;
      input_.Post(MouseDownAt(press.globalPosition().toPoint(), press.modifiers()));
      return Take(event);
    }
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease:
      // The press was posted; its release (and a second click's double
      // click) must not reach the bar, which would open a menu on its own.
      if (!OnBar(widget) && qobject_cast<QAbstractButton*>(&widget)) return false;
      return Take(event);
    case QEvent::ShortcutOverride: {
      // No Qt shortcut may act on Ctrl+key: the program's menus own it.
      const auto& key = *static_cast<QKeyEvent*>(event);
      if (key.modifiers() & Qt::ControlModifier) return Take(event);
      return false;
    }
    case QEvent::KeyPress: {
      const auto& key = *static_cast<QKeyEvent*>(event);
      if (IsQuitKey(key)) {
        if (!key.isAutoRepeat()) input_.PostAppleEvent(kQuitEvent);
        return Take(event);
      }
      const auto record = TranslateKey(key);
      if (!record) return false;
      input_.Post(*record);
      return Take(event);
    }
    case QEvent::Shortcut: {
      // Alt plus a title's letter: the same road as a press on the title.
      if (&widget != &bar_) return false;
      const auto& shortcut = *static_cast<QShortcutEvent*>(event);
      if (QAction* title = view_.TitleForMnemonic(shortcut.key())) {
        const QRect place = bar_.actionGeometry(title);
        input_.Post(MouseDownAt(bar_.mapToGlobal(place.center()), Qt::NoModifier));
      }
      return Take(event);
    }
    default:
      return false;
  }
}

}  // namespace platform::screen::qt
