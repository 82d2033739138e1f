// SPDX-License-Identifier: GPL-3.0-or-later
// A transfer that fails tells the user which device and why; one that the
// user cancels says nothing. The whole Send command, on emulated cutters.
#include "IOReturn.h"
#include "SimpleApp.h"
#include "running_program.h"
#include "emulated_usb.h"
#include "file_fixtures.h"
#include "scripted_user.h"

#include <gtest/gtest.h>

#include <string>

using namespace files_test;
using plotfeed::testing::RunningProgram;
using plotfeed::testing::ScriptedUser;

namespace {

std::string Bytes(size_t n) {
  std::string bytes;
  for (size_t i = 0; i < n; ++i) bytes.push_back(char(i * 7));
  return bytes;
}

TEST(TransferFailure, StalledCutterEndsWithTheAlertNamingItAndTheReason) {
  support::EmulatedUsb usb;
  support::EmulatedCutter& cutter = usb.Add(support::RolandCutter());
  ScriptedUser user;
  RunningProgram program;
  SimpleApp& app = program.app();
  ASSERT_EQ(app.currentUSBDevice, 0);

  cutter.ArmFault(support::UsbFault::kStall);
  user.ChooseFile(WriteFile("job.plt", Bytes(1000)));
  EXPECT_NE(app.DoSendCommand(false), noErr);
  EXPECT_EQ(app.lastTransferStatus, kIOReturnDeviceError);

  ASSERT_EQ(user.alertsShown().size(), 1u);
  const auto& alert = user.alertsShown()[0];
  ASSERT_EQ(alert.lines.size(), 2u);
  EXPECT_EQ(alert.lines[0], "The file could not be sent.");
  EXPECT_EQ(alert.lines[1],
            "USB cutter " + user.ItemText(kUSBDeviceMenuID, 1) + ": the device is not working properly!");
}

TEST(TransferFailure, CancelledTransferShowsNoAlert) {
  support::EmulatedUsb usb;
  support::EmulatedCutter& cutter = usb.Add(support::RolandCutter());
  ScriptedUser user;
  RunningProgram program;
  SimpleApp& app = program.app();
  ASSERT_EQ(app.currentUSBDevice, 0);

  cutter.ArmFault(support::UsbFault::kHold);  // the first write never completes
  user.ChooseFile(WriteFile("job.plt", Bytes(1000)));
  user.PressEscape();  // waiting for the first progress poll
  EXPECT_EQ(app.DoSendCommand(false), noErr);
  EXPECT_EQ(app.lastTransferStatus, noErr);
  EXPECT_TRUE(user.alertsShown().empty());
}

}  // namespace
