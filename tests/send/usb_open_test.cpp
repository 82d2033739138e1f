// SPDX-License-Identifier: GPL-3.0-or-later
// Which cutter a USB job opens, and what the user is told when it cannot be
// opened: the whole program on the headless screen against emulated cutters,
// the device chosen in the USB Device menu and the file sent from the Send
// menu.
#include "USBTesting.h"
#include "send_fixture.h"

#include "CUSBMacOSX.h"
#include "Events.h"
#include "IOReturn.h"
#include "emulated_usb.h"
#include "testbed.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace plotfeed::testing {
namespace {

using support::EmulatedCutter;
using support::EmulatedUsb;

const std::string kSeePermissions =
    " See PERMISSIONS in \xE2\x80\x9Cman plotfeed\xE2\x80\x9D or /usr/share/doc/plotfeed/README.md.";

class UsbOpenTest : public SendFixture {
 protected:
  // Starts the program with the cutters attached, chooses item `device` of
  // the USB Device menu, then sends a file of `size` bytes.
  std::vector<std::uint8_t> SendTo(short device, std::size_t size) {
    std::vector<std::uint8_t> bytes = JobBytes(size);
    path_ = WriteJobFile("job.plt", bytes);
    if (app == nullptr) StartProgram();
    ChooseDevice(device);
    SendThroughMenu(kSendUSBItem, path_);
    return bytes;
  }
  void ChooseDevice(short device) {
    user.ChooseMenuItem(kUSBDeviceMenuID, device);
    user.AtWait(1, [](ScriptedUser& u) { u.ClickMenuTitle(kUSBDeviceMenuID); });
  }
  // The second line of the one failure alert shown, or "" (and a failure).
  std::string FailureLine() const {
    const auto failures = FailureAlerts();
    EXPECT_EQ(failures.size(), 1u);
    if (failures.size() != 1 || failures[0].lines.size() < 2) return "";
    return failures[0].lines[1];
  }

  EmulatedUsb usb;
  std::string path_;
};

std::vector<std::uint8_t> WithZeroFill(std::vector<std::uint8_t> bytes) {
  bytes.resize((bytes.size() + 31) / 32 * 32, 0);
  return bytes;
}

// Two cutters of one model look the same to the menu's record but for their
// location: the job goes to the one chosen, and the other is not touched.
TEST_F(UsbOpenTest, TheSecondOfTwoIdenticalCuttersReceivesTheJobAndTheFirstNothing) {
  EmulatedCutter& first = usb.Add(support::RolandCutter());
  EmulatedCutter& second = usb.Add(support::RolandCutter());
  const std::vector<std::uint8_t> bytes = SendTo(2, 700);

  EXPECT_EQ(app->currentUSBDevice, 1);
  EXPECT_EQ(second.Bytes(), WithZeroFill(bytes));
  EXPECT_TRUE(first.Transfers().empty());
  EXPECT_EQ(first.ClaimAttempts(), 0) << "the first cutter was opened";
  EXPECT_EQ(app->lastTransferStatus, kIOReturnSuccess);
  EXPECT_TRUE(FailureAlerts().empty());
}

struct GoneCase {
  const char* name;
  bool entryRemoved;  // the registry no longer lists it; else its node answers ENODEV
};
void PrintTo(const GoneCase& c, std::ostream* os) { *os << c.name; }

class UsbGoneTest : public UsbOpenTest, public ::testing::WithParamInterface<GoneCase> {};

// The chosen cutter went away after start-up: the job says so and never
// falls back to the other cutter of the same model.
TEST_P(UsbGoneTest, AChosenCutterUnpluggedBeforeTheSendIsNoSuchDeviceAndTheOtherGetsNothing) {
  EmulatedCutter& first = usb.Add(support::RolandCutter());
  EmulatedCutter& second = usb.Add(support::RolandCutter());
  StartProgram();
  ASSERT_EQ(user.ItemTexts(kUSBDeviceMenuID).size(), 2u);
  const std::string label = user.ItemText(kUSBDeviceMenuID, 2);
  if (GetParam().entryRemoved)
    umockdev_testbed_remove_device(usb.testbed(), second.syspath().c_str());
  else
    second.Unplug();
  SendTo(2, 300);

  EXPECT_EQ(FailureLine(), "USB cutter " + label + ": no such device.");
  EXPECT_EQ(app->lastTransferStatus, kIOReturnNotOpen);
  EXPECT_EQ(app->lastOpenFailure, kIOReturnNoDevice);
  EXPECT_TRUE(first.Transfers().empty());
  EXPECT_EQ(first.ClaimAttempts(), 0) << "the other cutter was opened";
  EXPECT_TRUE(second.Transfers().empty());
}

INSTANTIATE_TEST_SUITE_P(Ways, UsbGoneTest, ::testing::Values(GoneCase{"NodeGone", false}, GoneCase{"EntryGone", true}),
                         [](const auto& info) { return std::string(info.param.name); });

struct RefusedCase {
  const char* name;
  bool busy;  // else the node may not be opened
  std::string reason;
};
void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }

class UsbRefusedTest : public UsbOpenTest, public ::testing::WithParamInterface<RefusedCase> {};

// A cutter that another program holds and one the user may not open each
// get their own words, not "device not open"; nothing is sent.
TEST_P(UsbRefusedTest, TheAlertNamesWhyTheOpenFailed) {
  const RefusedCase& c = GetParam();
  EmulatedCutter& cutter = usb.Add(support::RolandCutter());
  StartProgram();
  const std::string label = user.ItemText(kUSBDeviceMenuID, 1);
  // The program's own wait between attempts, shortened to a tick each.
  static std::vector<UInt32> pauses;
  pauses.clear();
  usb_testing::SetRetryWaitSpy([](void (*programs)(UInt32, UInt32*), UInt32 ticks, UInt32* finalTicks) {
    pauses.push_back(ticks);
    programs(1, finalTicks);
  });
  std::optional<support::NodeAccessDenied> denied;
  if (c.busy)
    cutter.RefuseClaimsAsBusy(true);
  else
    denied.emplace(cutter);
  SendTo(1, 300);
  denied.reset();

  EXPECT_EQ(FailureLine(), "USB cutter " + label + c.reason);
  EXPECT_EQ(app->lastTransferStatus, kIOReturnNotOpen);
  EXPECT_TRUE(cutter.Transfers().empty());
  EXPECT_FALSE(cutter.Claimed());
  // Five attempts a second apart for a busy cutter; a refusal is not retried.
  EXPECT_EQ(pauses, std::vector<UInt32>(c.busy ? 5 : 0, 60));
  EXPECT_EQ(cutter.ClaimAttempts(), c.busy ? 5 : 0);
}

INSTANTIATE_TEST_SUITE_P(Causes, UsbRefusedTest,
                         ::testing::Values(RefusedCase{"Busy", true, " is in use by another program."},
                                           RefusedCase{"PermissionDenied", false,
                                                       ": permission denied." + kSeePermissions}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace plotfeed::testing
