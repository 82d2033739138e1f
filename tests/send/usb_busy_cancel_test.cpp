// SPDX-License-Identifier: GPL-3.0-or-later
// Cancelling while a cutter that another program holds is tried again: the
// whole program on the headless screen, the emulated cutter refusing every
// claim as busy. The request ends the attempts at once, and the job ends as a
// cancelled one, with no "in use" alert.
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

struct BusyCancelCase {
  const char* name;
  std::function<void(ScriptedUser&)> cancel;  // what ends the wait after the first refusal
  bool sessionEnds;
};
void PrintTo(const BusyCancelCase& c, std::ostream* os) { *os << c.name; }

class UsbBusyCancelTest : public SendFixture, public ::testing::WithParamInterface<BusyCancelCase> {
 protected:
  UsbBusyCancelTest() : cutter(usb.Add(support::RolandCutter())) {}
  support::EmulatedUsb usb;
  support::EmulatedCutter& cutter;
};

TEST_P(UsbBusyCancelTest, TheRequestEndsTheAttemptsAndNoAlertComes) {
  const BusyCancelCase& c = GetParam();
  cutter.BindKernelDriver("usblp");
  cutter.RefuseClaimsAsBusy(true);
  const std::string path = WriteJobFile("busy.plt", JobBytes(300));
  StartProgram();
  bool requested = false;
  int attemptsAtRequest = 0;
  user.OnEveryWait([&](ScriptedUser& u, long) {
    // In the wait after the first refusal, with the dialog up.
    if (requested || ProgressWindow() == nullptr || cutter.ClaimAttempts() != 1) return;
    requested = true;
    attemptsAtRequest = cutter.ClaimAttempts();
    c.cancel(u);
  });
  SendThroughMenu(kSendUSBItem, path);

  ASSERT_TRUE(requested) << "the dialog was never up between two attempts";
  EXPECT_EQ(cutter.ClaimAttempts(), attemptsAtRequest) << "the cutter was tried again after the request";
  EXPECT_EQ(ProgressWindow(), nullptr);
  EXPECT_TRUE(FailureAlerts().empty()) << "a cancelled job was told as a failure";
  EXPECT_TRUE(user.alertsShown().empty());
  EXPECT_EQ(app->lastTransferStatus, kIOReturnSuccess);
  EXPECT_EQ(app->lastOpenFailure, 0);
  EXPECT_TRUE(cutter.Transfers().empty());
  EXPECT_FALSE(cutter.Claimed());
  EXPECT_TRUE(cutter.KernelDriverBound()) << "usblp lost the cutter";
  EXPECT_EQ(app->sessionEnding, c.sessionEnds);
  if (c.sessionEnds) {
    EXPECT_TRUE(app->quitPending);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Requests, UsbBusyCancelTest,
    ::testing::Values(BusyCancelCase{"CancelClick", [](ScriptedUser& u) { u.ClickItem(kProgressCancelItem); }, false},
                      BusyCancelCase{"Escape", [](ScriptedUser& u) { u.PressEscape(); }, false},
                      BusyCancelCase{"CommandPeriod", [](ScriptedUser& u) { u.PressCommandPeriod(); }, false},
                      BusyCancelCase{"SIGTERM", [](ScriptedUser&) { raise(SIGTERM); }, true},
                      BusyCancelCase{"SIGHUP", [](ScriptedUser&) { raise(SIGHUP); }, true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace plotfeed::testing
