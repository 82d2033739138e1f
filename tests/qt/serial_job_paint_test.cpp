// SPDX-License-Identifier: GPL-3.0-or-later
// The serial job on the Qt screen: its progress dialog is painted before the
// close begins to drain, and paint requests are served during the pause
// after the drain, although an empty file never updates the dialog.
#include "CSerialMacOSX.h"
#include "CoreFoundation.h"
#include "Events.h"
#include "MacMemory.h"
#include "SerialTesting.h"
#include "SimpleApp.h"
#include "emulated_serial.h"
#include "testbed.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QMainWindow>
#include <QWidget>

#include <termios.h>

#include <cstring>

namespace {

using namespace std::chrono_literals;

// Paint events of the program's dialogs (not of the main window).
class DialogPaints : public QObject {
 public:
  int count = 0;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint) {
      auto* widget = qobject_cast<QWidget*>(watched);
      if (widget != nullptr && qobject_cast<QDialog*>(widget->window()) != nullptr) ++count;
    }
    return false;
  }
};

DialogPaints* sPaints = nullptr;
int sPaintsAtDrain = -1;

// Notes how often the dialog was painted by the time the close drains, and
// then asks for a repaint, as a window system does when a window is
// uncovered: only a pause that serves the screen can answer it.
int DrainAndAskForRepaint(int fd) {
  sPaintsAtDrain = sPaints->count;
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (qobject_cast<QDialog*>(widget) != nullptr && widget->isVisible()) widget->update();
  }
  return tcdrain(fd);
}

TEST(SerialJobOnQt, AnEmptyJobsDialogIsPaintedBeforeTheDrainAndDuringThePause) {
  ASSERT_TRUE(support::InMockEnvironment()) << "run under libumockdev-preload.so.0";
  support::EmulatedSerialPort port(support::SerialPortKind::kUsbSerial, "ttyUSB0", "/dev/plotfeed-ttyUSB0");
  serial_testing::SetCloseTimings(30s, 300ms);
  serial_testing::SetDrainProc(&DrainAndAskForRepaint);

  SimpleApp app;
  SerialPortNameRecord record{};
  std::strncpy(record.calloutPath, port.devnode().c_str(), sizeof record.calloutPath - 1);
  app.serialPorts = NewHandle(sizeof record);
  ASSERT_NE(app.serialPorts, nullptr);
  std::memcpy(*app.serialPorts, &record, sizeof record);
  app.currentSerialPort = 0;

  // The Toolbox makes its screen (and the QApplication) on first use; the
  // start-up's own Apple event ('oapp') is not what the case looks at.
  EventRecord event;
  while (WaitNextEvent(highLevelEventMask, &event, 1, nullptr)) {
  }
  ASSERT_NE(qApp, nullptr);
  DialogPaints paints;
  sPaints = &paints;
  qApp->installEventFilter(&paints);

  Handle empty = NewHandle(0);
  CFStringRef title = CFStringCreateWithCString(nullptr, "empty.plt", kCFStringEncodingUTF8);
  EXPECT_EQ(app.DoSendSerialData(empty, title), noErr);
  CFRelease(title);
  DisposeHandle(empty);

  qApp->removeEventFilter(&paints);
  sPaints = nullptr;
  serial_testing::SetDrainProc(nullptr);
  EXPECT_GT(sPaintsAtDrain, 0) << "the dialog was not painted before the drain";
  EXPECT_GT(paints.count, sPaintsAtDrain) << "the repaint asked for during the close was never served";
  EXPECT_EQ(app.lastTransferStatus, noErr);
}

}  // namespace
