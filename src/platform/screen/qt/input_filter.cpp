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

// Tab, Shift+Tab and Space move the focus between a dialog's buttons and
// press the one that has it: Qt's own, as on any desktop. A press is a click,
// which the button reports as the program's mouseDown.
bool IsButtonKey(const QWidget& widget, const QKeyEvent& key) {
  if (!qobject_cast<const QAbstractButton*>(&widget)) return false;
  if (key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
  return key.key() == Qt::Key_Tab || key.key() == Qt::Key_Backtab || key.key() == Qt::Key_Space;
}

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
      if (!OnBar(widget) && IsButtonKey(widget, key)) return false;
      // F10 opens the first menu, as in other desktop programs: the same
      // road as a press on its title. Only in the main window: a dialog
      // keeps the menus out of reach.
      if (key.key() == Qt::Key_F10 && (key.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier &&
          widget.window() == bar_.window()) {
        if (!key.isAutoRepeat() && !bar_.actions().isEmpty()) {
          const QRect place = bar_.actionGeometry(bar_.actions().front());
          input_.Post(MouseDownAt(bar_.mapToGlobal(place.center()), Qt::NoModifier));
        }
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
