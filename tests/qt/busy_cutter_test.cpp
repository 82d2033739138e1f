// SPDX-License-Identifier: GPL-3.0-or-later
// The program on the Qt screen while a cutter that another program holds is
// tried again and again: the progress dialog is drawn during the attempts,
// not left blank until the open gives up.
#include "USBTesting.h"
#include "CUSBMacOSX.h"
#include "Events.h"
#include "IOReturn.h"
#include "MacMemory.h"
#include "SimpleApp.h"
#include "running_program.h"
#include "emulated_usb.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QEvent>
#include <QWidget>

#include <vector>

namespace {

const QString kTitle = QStringLiteral("busy.plt");

// Notes the claim attempts made so far at each paint of the dialog's window.
class PaintWatch final : public QObject {
 public:
  explicit PaintWatch(const support::EmulatedCutter& cutter) : cutter_(cutter) {}
  std::vector<int> attemptsAtPaint;

 protected:
  bool eventFilter(QObject* receiver, QEvent* event) override {
    if (event->type() == QEvent::Paint) {
      auto* widget = qobject_cast<QWidget*>(receiver);
      if (widget != nullptr && widget->window()->windowTitle() == kTitle)
        attemptsAtPaint.push_back(cutter_.ClaimAttempts());
    }
    return false;
  }

 private:
  const support::EmulatedCutter& cutter_;
};

TEST(BusyCutterOnQt, TheProgressDialogIsPaintedWhileTheOpenIsRetried) {
  support::EmulatedUsb usb;
  support::EmulatedCutter& cutter = usb.Add(support::RolandCutter());
  cutter.RefuseClaimsAsBusy(true);
  plotfeed::testing::RunningProgram program;
  SimpleApp& app = program.app();
  ASSERT_EQ(app.currentUSBDevice, 0);
  // The screen's 'oapp' at start is not what this test looks at.
  EventRecord event;
  while (WaitNextEvent(highLevelEventMask, &event, 1, nullptr)) {
  }

  // The program's own wait between attempts, a tenth of a second each.
  usb_testing::SetRetryWaitSpy(
      [](void (*programs)(UInt32, UInt32*), UInt32, UInt32* finalTicks) { programs(6, finalTicks); });

  PaintWatch watch(cutter);
  qApp->installEventFilter(&watch);
  Handle data = NewHandle(300);
  ASSERT_NE(data, nullptr);
  CFStringRef title = CFStringCreateWithCString(kCFAllocatorDefault, "busy.plt", kCFStringEncodingUTF8);
  const OSErr result = app.DoSendUSBData(data, title);
  qApp->removeEventFilter(&watch);
  CFRelease(title);
  DisposeHandle(data);

  EXPECT_EQ(result, OSErr(kIOReturnNotOpen & 0xFFFF));
  EXPECT_EQ(app.lastOpenFailure, kIOReturnExclusiveAccess);
  EXPECT_EQ(cutter.ClaimAttempts(), 5);
  // Drawn after the first refusal and before the last attempt.
  int during = 0;
  for (int attempts : watch.attemptsAtPaint) during += attempts >= 1 && attempts < 5;
  EXPECT_GT(during, 0) << "the dialog was not painted while the open was retried (" << watch.attemptsAtPaint.size()
                       << " paints in all)";
}

}  // namespace
