// SPDX-License-Identifier: GPL-3.0-or-later
// Cancelling a USB transfer while the cutter holds a write (paused, offline,
// out of vinyl): the whole program on the headless screen, the first write
// held by the emulated cutter until it is taken back.
#include "send_fixture.h"

#include "IOReturn.h"
#include "ProgressDialog.h"
#include "emulated_usb.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <functional>
#include <ostream>
#include <string>

namespace plotfeed::testing {
namespace {

using support::EmulatedCutter;
using support::EmulatedUsb;
using support::UsbFault;

struct CancelCase {
  const char* name;
  std::function<void(ScriptedUser&)> cancel;  // what the user does while the write is held
};
void PrintTo(const CancelCase& c, std::ostream* os) { *os << c.name; }

class UsbCancelTest : public SendFixture, public ::testing::WithParamInterface<CancelCase> {
 protected:
  UsbCancelTest() : cutter(usb.Add(support::RolandCutter())) {}
  EmulatedUsb usb;
  EmulatedCutter& cutter;
};

// Whatever was pressed before, the cancel request ends the transfer within
// a few looks at the queue: the held write is cancelled and reaped, the
// interface released and usblp bound to the cutter again.
TEST_P(UsbCancelTest, AHeldWriteEndsAtOnceAndTheCutterIsGivenBack) {
  cutter.BindKernelDriver("usblp");
  cutter.ArmFault(UsbFault::kHold);
  const std::string path = WriteJobFile("held.plt", JobBytes(1000));
  StartProgram();
  long heldWaits = 0;
  long cancelledAt = 0;
  long closedAt = 0;
  user.OnEveryWait([&](ScriptedUser& u, long wait) {
    if (cancelledAt != 0) {
      if (closedAt == 0 && ProgressWindow() == nullptr) closedAt = wait;
      return;
    }
    if (ProgressWindow() == nullptr || cutter.InFlight() != 1) return;
    // A few looks at the queue while the write is held, then the request.
    if (++heldWaits == 10) {
      cancelledAt = wait;
      GetParam().cancel(u);
    }
  });
  SendThroughMenu(kSendUSBItem, path);

  ASSERT_NE(cancelledAt, 0) << "the write was never held";
  ASSERT_NE(closedAt, 0);
  EXPECT_LE(closedAt - cancelledAt, 4) << "the transfer went on after the request";
  EXPECT_TRUE(cutter.Transfers().empty()) << "the held write completed";
  EXPECT_EQ(cutter.DiscardedTransfers(), 1) << "the held write was not taken back";
  EXPECT_EQ(cutter.InFlight(), 0);
  EXPECT_FALSE(cutter.Claimed()) << "the interface was left claimed";
  EXPECT_TRUE(cutter.KernelDriverBound()) << "usblp was not given the cutter back";
  EXPECT_EQ(app->lastTransferStatus, kIOReturnSuccess);
  EXPECT_TRUE(FailureAlerts().empty());
}

INSTANTIATE_TEST_SUITE_P(Requests, UsbCancelTest,
                         ::testing::Values(CancelCase{"CancelClick",
                                                      [](ScriptedUser& u) { u.ClickItem(kProgressCancelItem); }},
                                           CancelCase{"EscapeAfterAnotherKey",
                                                      [](ScriptedUser& u) {
                                                        u.PressKey('a');
                                                        u.PressEscape();
                                                      }},
                                           CancelCase{"CommandPeriodAfterAKeyAndAClick",
                                                      [](ScriptedUser& u) {
                                                        u.PressKey('x');
                                                        u.ClickMenuTitle(kSendMenuID);
                                                        u.PressCommandPeriod();
                                                      }}),
                         [](const auto& info) { return std::string(info.param.name); });

// The session ends (logout, kill) while the cutter holds a write: the
// transfer stops as the Cancel button would stop it, the cutter is given
// back, and the program is left to quit without a word.
TEST_F(UsbCancelTest, ASignalEndsAHeldWriteAndTheProgramIsLeftToQuit) {
  cutter.BindKernelDriver("usblp");
  cutter.ArmFault(UsbFault::kHold);
  const std::string path = WriteJobFile("held.plt", JobBytes(1000));
  StartProgram();
  long heldWaits = 0;
  bool signalled = false;
  user.OnEveryWait([&](ScriptedUser&, long) {
    if (signalled || ProgressWindow() == nullptr || cutter.InFlight() != 1) return;
    if (++heldWaits == 10) {
      signalled = true;
      raise(SIGTERM);
    }
  });
  SendThroughMenu(kSendUSBItem, path);

  ASSERT_TRUE(signalled) << "the write was never held";
  EXPECT_EQ(ProgressWindow(), nullptr);
  EXPECT_TRUE(cutter.Transfers().empty()) << "the held write completed";
  EXPECT_EQ(cutter.DiscardedTransfers(), 1) << "the held write was not taken back";
  EXPECT_EQ(cutter.InFlight(), 0);
  EXPECT_FALSE(cutter.Claimed()) << "the interface was left claimed";
  EXPECT_TRUE(cutter.KernelDriverBound()) << "usblp was not given the cutter back";
  EXPECT_TRUE(app->sessionEnding);
  EXPECT_TRUE(app->quitPending);
  EXPECT_TRUE(user.alertsShown().empty());
}

}  // namespace
}  // namespace plotfeed::testing
