// Shows the Qt screen with the Settings menu and its Baud Rate submenu open,
// a check mark on the chosen rate, and saves a picture of that part of the
// desktop: tools/screenshot.sh runs it under Xvfb for docs/images/menu.png.
#include "qt_screen.h"

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <cstdio>

namespace {

using platform::screen::MenuBarModel;
using platform::screen::MenuItemModel;
using platform::screen::MenuModel;

class NoSink : public platform::screen::InputSink {
 public:
  void PostEvent(const EventRecord&) override {}
  void PostAppleEvent(FourCharCode, std::vector<std::string>) override {}
  void WindowMoved(platform::screen::WindowId, const Rect&) override {}
};

MenuModel Menu(short id, const char* title, std::vector<MenuItemModel> items) {
  return MenuModel{id, title, true, std::move(items)};
}

MenuItemModel Item(const char* text, bool checked = false, char key = 0, short submenu = 0) {
  return MenuItemModel{text, true, checked, key, submenu};
}

MenuBarModel PictureMenus() {
  MenuBarModel bar;
  bar.bar.push_back(Menu(1, "Plotfeed", {Item("About Plotfeed")}));
  bar.bar.push_back(Menu(128, "Send", {Item("Via Serial Port", false, 'S'), Item("Via USB", false, 'U')}));
  bar.bar.push_back(Menu(130, "Serial Port", {Item("ttyUSB0", true), Item("ttyS0")}));
  bar.bar.push_back(Menu(131, "USB Device", {Item("Roland", true)}));
  bar.bar.push_back(
      Menu(129, "Settings",
           {Item("Handshake", false, 0, 200), Item("Baud Rate", false, 0, 201), Item("Parity", false, 0, 202),
            Item("Data Bits", false, 0, 203), Item("Stop Bits", false, 0, 204)}));
  bar.submenus.push_back(Menu(200, "Handshake", {Item("RTS/CTS", true), Item("XON/XOFF"), Item("None")}));
  bar.submenus.push_back(Menu(201, "Baud Rate",
                              {Item("1200"), Item("2400"), Item("4800"), Item("9600", true), Item("19200"),
                               Item("38400"), Item("57600"), Item("115200")}));
  bar.submenus.push_back(Menu(202, "Parity", {Item("None", true), Item("Odd"), Item("Even")}));
  bar.submenus.push_back(Menu(203, "Data Bits", {Item("7"), Item("8", true)}));
  bar.submenus.push_back(Menu(204, "Stop Bits", {Item("1", true), Item("2")}));
  return bar;
}

QRect Visible(const QWidget& widget) { return widget.frameGeometry(); }

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s picture.png\n", argv[0]);
    return 2;
  }
  const QString out = QString::fromLocal8Bit(argv[1]);
  NoSink sink;
  auto screen = platform::screen::MakeScreen(sink);
  auto& qt = static_cast<platform::screen::qt::QtScreen&>(*screen);
  qt.main_window().move(40, 40);
  const MenuBarModel menus = PictureMenus();
  qt.ShowMenuBar(menus);

  QMenuBar& bar = qt.main_window().bar();
  QAction* settings = bar.actions().at(4);
  const QPoint title = bar.mapToGlobal(bar.actionGeometry(settings).center());
  bool saved = false;

  QTimer::singleShot(300, qApp, [&] {
    QMenu* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu) return;
    // Down twice lands on Baud Rate; Right opens it on its first item.
    QTest::keyClick(menu->windowHandle(), Qt::Key_Down);
    QTest::keyClick(menu->windowHandle(), Qt::Key_Down);
    QTest::keyClick(menu->windowHandle(), Qt::Key_Right);
    QMenu* sub = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (sub) QTest::keyClick(sub->windowHandle(), Qt::Key_Down);
    QTimer::singleShot(500, qApp, [&, menu, sub] {
      QRect area = Visible(qt.main_window()).united(Visible(*menu));
      if (sub) area = area.united(Visible(*sub));
      area.adjust(-16, -16, 16, 16);
      const QPixmap desktop = QGuiApplication::primaryScreen()->grabWindow(0);
      saved = desktop.copy(area.intersected(desktop.rect())).save(out, "PNG");
      while (QWidget* popup = QApplication::activePopupWidget()) popup->close();
    });
  });
  QTimer::singleShot(10000, qApp, [] {
    while (QWidget* popup = QApplication::activePopupWidget()) popup->close();
  });
  qt.TrackMenu(menus, Point{short(title.y()), short(title.x())});
  if (!saved) std::fprintf(stderr, "could not save %s\n", argv[1]);
  return saved ? 0 : 1;
}
