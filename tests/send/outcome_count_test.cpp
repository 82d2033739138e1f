// SPDX-License-Identifier: GPL-3.0-or-later
// What the main window says reached the device after a job that did not go
// whole: over USB only the writes the cutter completed, over serial what
// the port wrote less what the cancel's flush threw away. The whole program
// on the headless screen against the emulated devices.
#include "send_fixture.h"

#include "line_capture.h"

#include "ProgressDialog.h"
#include "SerialTesting.h"
#include "emulated_serial.h"
#include "emulated_usb.h"

#include <gtest/gtest.h>

#include <string>

namespace plotfeed::testing {
namespace {

using namespace std::chrono_literals;

class UsbOutcomeCountTest : public SendFixture {
 protected:
  UsbOutcomeCountTest() : cutter(usb.Add(support::RolandCutter())) {}
  support::EmulatedUsb usb;
  support::EmulatedCutter& cutter;
};

// The first transfer fails: the cutter has nothing, and the line says so
// rather than counting the write that was started.
TEST_F(UsbOutcomeCountTest, AFailedFirstTransferCountsNothing) {
  cutter.ArmFault(support::UsbFault::kFail);
  const std::string path = WriteJobFile("sign.plt", JobBytes(3000));
  StartProgram();
  SendThroughMenu(kSendUSBItem, path);

  EXPECT_TRUE(cutter.Transfers().empty());
  EXPECT_EQ(app->lastJobBytesSent, 0u);
  EXPECT_EQ(OutcomeLine(user), "Not sent: \u201csign.plt\u201d (2.9 KB)");
  EXPECT_EQ(FailureAlerts().size(), 1u);
}

// The cutter takes every write but the last, which it holds until Escape
// takes it back: the line counts the eleven it took (2816 of 3000 bytes).
TEST_F(UsbOutcomeCountTest, AHeldLastWriteCancelledIsNotCounted) {
  cutter.HoldEveryWrite(true);
  const std::string path = WriteJobFile("sign.plt", JobBytes(3000));
  StartProgram();
  bool escaped = false;
  int heldLooks = 0;
  user.OnEveryWait([&](ScriptedUser& u, long) {
    if (escaped || ProgressWindow() == nullptr || cutter.InFlight() != 1) return;
    if (cutter.SubmittedWrites() < 12) {
      cutter.CompleteHeldWrites();
    } else if (++heldLooks == 3) {
      escaped = true;
      u.PressEscape();
    }
  });
  SendThroughMenu(kSendUSBItem, path);

  ASSERT_TRUE(escaped) << "the last write was never held";
  EXPECT_EQ(cutter.Bytes().size(), 2816u);
  EXPECT_EQ(cutter.DiscardedTransfers(), 1);
  EXPECT_EQ(app->lastJobBytesSent, 2816u);
  EXPECT_EQ(OutcomeLine(user), "Stopped \u201csign.plt\u201d after 2.8 KB of 2.9 KB to USB cutter Roland-Test Cutter");
  EXPECT_TRUE(FailureAlerts().empty());
}

class SerialOutcomeCountTest : public SendFixture {
 protected:
  SerialOutcomeCountTest()
      : port(std::make_unique<support::EmulatedSerialPort>(support::SerialPortKind::kUsbSerial, "ttyUSB0",
                                                           "/dev/plotfeed-ttyUSB0")) {
    serial_testing::SetCloseTimings(30s, 10ms);
  }
  ~SerialOutcomeCountTest() override { serial_testing::SetCloseTimings(30s, 3000ms); }
  std::unique_ptr<support::EmulatedSerialPort> port;
};

// The cutter stops the line with XOFF and the user cancels while the port's
// queue is full: the line counts what the port wrote less what the flush
// threw away, which is what arrived at the far end.
TEST_F(SerialOutcomeCountTest, ACancelOnAStoppedLineCountsWhatArrived) {
  const std::string path = WriteJobFile("stopped.plt", JobBytes(64 * 1024));
  StartProgram();
  ASSERT_EQ(app->currentSerialPort, 0);
  LineCapture capture(port->master());
  bool stopped = false;
  bool escaped = false;
  long last = -1;
  int unchanged = 0;
  user.OnEveryWait([&](ScriptedUser& u, long) {
    const WindowModel* window = ProgressWindow();
    if (window == nullptr || escaped) return;
    const long value = window->items[kProgressBarItem - 1].value;
    unchanged = value == last ? unchanged + 1 : 0;
    last = value;
    if (!stopped && capture.Size() >= 1024) {
      stopped = port->SendXoff();
    } else if (stopped && unchanged >= 4) {
      escaped = true;
      u.PressEscape();
    }
  });
  user.ChooseMenuItem(kHandshakeMenuID, 2);
  user.AtWait(1, [](ScriptedUser& u) { u.ClickMenuTitle(kSendMenuID); });
  SendThroughMenu(kSendSerialItem, path, 60s);

  ASSERT_TRUE(escaped) << "the line was never seen stopped";
  const size_t arrived = capture.Finish().size();
  ASSERT_GT(arrived, 0u);
  EXPECT_LT(arrived, 64u * 1024);
  EXPECT_EQ(app->lastJobBytesSent, arrived);
  EXPECT_FALSE(app->lastJobBytesAtMost) << "the port's queue could not be read";
  EXPECT_EQ(OutcomeLine(user).rfind("Stopped \u201cstopped.plt\u201d after ", 0), 0u) << OutcomeLine(user);
  EXPECT_EQ(OutcomeLine(user).find("at most"), std::string::npos);
}

// The adapter is pulled while the job goes: what was written may still
// have been in the port's queue, so the line gives it as a bound.
TEST_F(SerialOutcomeCountTest, AFailedWriteGivesWhatWentAsABound) {
  const std::string path = WriteJobFile("long.plt", JobBytes(32 * 1024));
  StartProgram();
  ASSERT_EQ(app->currentSerialPort, 0);
  LineCapture capture(port->master());
  bool pulled = false;
  int updates = 0;
  user.OnEveryWait([&](ScriptedUser&, long) {
    if (!pulled && ProgressWindow() != nullptr && ++updates == 4) pulled = port->HangUp();
  });
  SendThroughMenu(kSendSerialItem, path);

  ASSERT_TRUE(pulled);
  EXPECT_GT(app->lastJobBytesSent, 0u);
  EXPECT_TRUE(app->lastJobBytesAtMost);
  EXPECT_EQ(OutcomeLine(user).rfind("Not sent whole: at most ", 0), 0u) << OutcomeLine(user);
}

}  // namespace
}  // namespace plotfeed::testing
