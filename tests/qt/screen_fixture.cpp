// SPDX-License-Identifier: GPL-3.0-or-later
#include "screen_fixture.h"

#include "Menus.h"

#include <QApplication>
#include <QTest>
#include <QTimer>

namespace plotfeed_test {
namespace {

// Closing a submenu can leave its parent as the active popup, so the active popup is looked up
// again on each pass. The limit of ten keeps a popup that refuses to close from looping forever.
void ClosePopups() {
  for (int i = 0; i < 10 && QApplication::activePopupWidget(); ++i) QApplication::activePopupWidget()->close();
}

}  // namespace

using platform::screen::MenuBarModel;
using platform::screen::MenuItemModel;
using platform::screen::MenuModel;

MenuBarModel SampleMenuBar() {
  MenuBarModel bar;
  bar.bar.push_back(MenuModel{kAppleMenu, "Plotfeed", true, {MenuItemModel{"About Plotfeed"}}});
  MenuModel send{kSendMenu, "Send", true, {}};
  send.items.push_back(MenuItemModel{"Via Serial", true, noMark, 'S'});
  send.items.push_back(MenuItemModel{"Via USB", false});
  send.items.push_back(MenuItemModel{"Again", true});
  bar.bar.push_back(send);
  MenuModel settings{kSettingsMenu, "Settings", true, {}};
  // The last field links the item to its submenu by menu id. The Baud Rate menu itself goes into
  // `submenus` below, not into `bar`, so it gets no title of its own.
  settings.items.push_back(MenuItemModel{"Baud Rate", true, noMark, 0, kBaudMenu});
  settings.items.push_back(MenuItemModel{"Reset", true});
  bar.bar.push_back(settings);
  MenuModel baud{kBaudMenu, "Baud Rate", true, {}};
  baud.items.push_back(MenuItemModel{"9600", true, checkMark});
  baud.items.push_back(MenuItemModel{"19200", true, noMark});
  bar.submenus.push_back(baud);
  return bar;
}

void ScreenTest::SetUp() {
  auto made = platform::screen::MakeScreen(sink_);
  // Ownership passes from the returned pointer to `screen_`. The downcast is unchecked, so it
  // holds only while MakeScreen builds a QtScreen.
  screen_.reset(static_cast<platform::screen::qt::QtScreen*>(made.release()));
  screen_->ShowMenuBar(model_);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&screen_->main_window()));
}

void ScreenTest::TearDown() {
  // Popups are closed while the screen that shows them still exists.
  ClosePopups();
  screen_.reset();
}

QPoint ScreenTest::TitleInWindow(int index) {
  QAction* title = bar().actions().at(index);
  return bar().mapTo(&screen_->main_window(), bar().actionGeometry(title).center());
}

Point ScreenTest::TitleGlobal(int index) {
  const QPoint global = screen_->main_window().mapToGlobal(TitleInWindow(index));
  // Point takes the vertical coordinate first, hence y before x.
  return Point{short(global.y()), short(global.x())};
}

void ScreenTest::Pump(std::chrono::milliseconds time) {
  // Wait may return early when input arrives, so it is called again until the full time has
  // passed.
  const auto end = std::chrono::steady_clock::now() + time;
  while (std::chrono::steady_clock::now() < end) screen_->Wait({}, end);
}

void ScreenTest::WhenNested(std::function<void()> step) {
  // The zero timer fires only when an event loop next runs, so this must be called before the call
  // that opens the menu or alert.
  QTimer::singleShot(0, qApp, std::move(step));
  // A fault that leaves a nested loop running fails the test instead of hanging it.
  QTimer::singleShot(5000, qApp, [] {
    // Popups go first, then the modal widget, so both kinds of nested loop come to an end.
    ClosePopups();
    if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
  });
}

QMenu* OpenMenu() { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); }

}  // namespace plotfeed_test
