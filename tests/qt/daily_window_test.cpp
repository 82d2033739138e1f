// SPDX-License-Identifier: GPL-3.0-or-later
// The whole program on the Qt screen: the main window's status line follows
// a choice at once, and an empty device menu opens on its disabled line.
#include "Events.h"
#include "Menus.h"
#include "SimpleApp.h"
#include "running_program.h"
#include "emulated_serial.h"
#include "emulated_usb.h"
#include "toolbox/toolbox.h"
#include "qt_screen.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>

#include <memory>

namespace {

// The bar's menu whose title reads `title` once its '&' is taken out.
QMenu* BarMenu(QMenuBar& bar, const QString& title) {
  for (QAction* action : bar.actions()) {
    if (action->menu() != nullptr && QString(action->text()).remove(u'&') == title) return action->menu();
  }
  return nullptr;
}

class DailyWindow : public ::testing::Test {
 protected:
  explicit DailyWindow(bool withPort = true) : cutter(usb.Add(support::RolandCutter())) {
    if (withPort) port = std::make_unique<support::EmulatedSerialPort>(support::SerialPortKind::kUsbSerial, "ttyUSB0");
    program.Start();
    // The screen's start-up Apple event is taken, not left in the queue.
    EventRecord event;
    while (WaitNextEvent(highLevelEventMask, &event, 1, nullptr)) {
    }
  }

  platform::screen::qt::QtScreen& Screen() {
    return static_cast<platform::screen::qt::QtScreen&>(platform::toolbox::TheScreen());
  }

  support::EmulatedUsb usb;
  support::EmulatedCutter& cutter;
  std::unique_ptr<support::EmulatedSerialPort> port;
  // Started once the devices are there: discovery sees only what exists then.
  plotfeed::testing::RunningProgram program{false};
  SimpleApp& app = program.app();
};

class DailyWindowWithoutPorts : public DailyWindow {
 protected:
  DailyWindowWithoutPorts() : DailyWindow(false) {}
};

TEST_F(DailyWindow, TheStatusLineFollowsAChoiceAtOnce) {
  QLabel& status = Screen().main_window().status();
  EXPECT_EQ(status.textFormat(), Qt::PlainText);
  EXPECT_EQ(status.text(), QString::fromUtf8("Serial port: ttyUSB0 \u00b7 9600 baud, 8 data bits, no parity, 1 stop "
                                             "bit, RTS/CTS\nUSB cutter: Roland-Test Cutter"));

  app.DoMenuCommand((long(kBaudRateMenuID) << 16) | 17);
  app.DoMenuCommand((long(kHandshakeMenuID) << 16) | 2);
  EXPECT_EQ(status.text(), QString::fromUtf8("Serial port: ttyUSB0 \u00b7 38400 baud, 8 data bits, no parity, 1 stop "
                                             "bit, XON/XOFF\nUSB cutter: Roland-Test Cutter"));
  EXPECT_GE(Screen().main_window().width(), status.sizeHint().width());
}

TEST_F(DailyWindowWithoutPorts, AnEmptyDeviceMenuOpensOnItsDisabledLine) {
  QMenuBar& bar = Screen().main_window().bar();
  QMenu* ports = BarMenu(bar, QStringLiteral("Serial Port"));
  QMenu* cutters = BarMenu(bar, QStringLiteral("USB Device"));
  ASSERT_NE(ports, nullptr);
  ASSERT_NE(cutters, nullptr);

  ASSERT_EQ(ports->actions().size(), 1);
  EXPECT_EQ(ports->actions().front()->text(), QStringLiteral("No serial port found"));
  EXPECT_FALSE(ports->actions().front()->isEnabled());
  // The program's menu itself holds nothing.
  EXPECT_EQ(CountMenuItems(GetMenuHandle(kSerialPortMenuID)), 0);

  // A menu with items shows them, and no note.
  ASSERT_EQ(cutters->actions().size(), 1);
  EXPECT_EQ(cutters->actions().front()->text(), QStringLiteral("Roland-Test Cutter"));
  EXPECT_TRUE(cutters->actions().front()->isEnabled());
}

}  // namespace
