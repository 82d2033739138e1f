// SPDX-License-Identifier: GPL-3.0-or-later
// Shows the program's menus from its resources through the Toolbox on the
// Qt screen, with the Settings menu and its Baud Rate submenu open and a
// check mark on the chosen rate, and saves a picture of that part of the
// desktop: tools/screenshot.sh runs it under Xvfb for docs/images/menu.png.
// It ends the way the program does, by returning from main.
#include "Menus.h"
#include "MacMemory.h"
#include "TextUtils.h"

#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <cstdio>

namespace {

void AppendItems(MenuID id, const char* items) {
  Str255 text;
  CopyCStringToPascal(items, text);
  AppendMenu(GetMenuHandle(id), text);
}

QMainWindow* MainWindow() {
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (auto* main = qobject_cast<QMainWindow*>(widget)) return main;
  }
  return nullptr;
}

QMenu* OpenMenu() { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); }

void CloseMenus() {
  for (int i = 0; i < 10 && QApplication::activePopupWidget(); ++i) QApplication::activePopupWidget()->close();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s picture.png\n", argv[0]);
    return 2;
  }
  const QString out = QString::fromLocal8Bit(argv[1]);

  // The start-up of the program: bar 128, submenus 200-204, the ports and
  // devices found, the settings' marks.
  MenuBarHandle bar = GetNewMBar(128);
  if (!bar) return 1;
  SetMenuBar(bar);
  DisposeHandle(bar);
  for (MenuID id = 200; id <= 204; ++id) InsertMenu(GetMenu(id), hierMenu);
  AppendItems(130, "ttyUSB0;ttyS0");
  AppendItems(131, "Roland GX-24");
  CheckMenuItem(GetMenuHandle(130), 1, true);
  CheckMenuItem(GetMenuHandle(131), 1, true);
  CheckMenuItem(GetMenuHandle(200), 1, true);
  CheckMenuItem(GetMenuHandle(201), 13, true);
  DrawMenuBar();

  QMainWindow* main_window = MainWindow();
  if (!main_window) return 1;
  main_window->move(40, 40);
  QMenuBar& menu_bar = *main_window->menuBar();
  const QPoint title = menu_bar.mapToGlobal(menu_bar.actionGeometry(menu_bar.actions().at(2)).center());
  bool saved = false;

  QTimer::singleShot(300, qApp, [&] {
    QMenu* menu = OpenMenu();
    if (!menu) return;
    // Down twice lands on Baud Rate; Right opens it on its first item.
    QTest::keyClick(menu->windowHandle(), Qt::Key_Down);
    QTest::keyClick(menu->windowHandle(), Qt::Key_Down);
    QTest::keyClick(menu->windowHandle(), Qt::Key_Right);
    QMenu* sub = OpenMenu();
    QTimer::singleShot(500, qApp, [&, menu, sub] {
      QRect area = main_window->frameGeometry().united(menu->frameGeometry());
      if (sub && sub != menu) area = area.united(sub->frameGeometry());
      area.adjust(-12, -12, 12, 12);
      const QPixmap desktop = QGuiApplication::primaryScreen()->grabWindow(0);
      saved = desktop.copy(area.intersected(desktop.rect())).save(out, "PNG");
      CloseMenus();
    });
  });
  QTimer::singleShot(10000, qApp, CloseMenus);
  MenuSelect(Point{short(title.y()), short(title.x())});
  if (!saved) std::fprintf(stderr, "could not save %s\n", argv[1]);
  return saved ? 0 : 1;
}
