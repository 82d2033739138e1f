// SPDX-License-Identifier: GPL-3.0-or-later
// Ports and cutters that come and go while the program runs: udev events
// (emulated by the testbed) make the program list them again between
// commands, keeping the choice on the same device.
#include "send_fixture.h"

#include "AppleEvents.h"
#include "emulated_serial.h"
#include "emulated_usb.h"
#include "testbed.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace plotfeed::testing {
namespace {

using support::EmulatedCutter;
using support::EmulatedSerialPort;
using support::EmulatedUsb;
using support::SerialPortKind;

constexpr const char* kNoCutter = "No USB cutter found: switch it on and plug it in";

void Announce(const std::string& syspath, const char* action) {
  umockdev_testbed_uevent(support::Testbed(), syspath.c_str(), action);
}

// What the kernel does when a cutter is pulled out: transfers end, the
// "remove" event comes, the sysfs entry goes.
void PullOut(EmulatedCutter& cutter) {
  cutter.Unplug();
  Announce(cutter.syspath(), "remove");
  umockdev_testbed_remove_device(support::Testbed(), cutter.syspath().c_str());
}

std::string USBLine(const std::string& status) { return status.substr(status.find('\n') + 1); }

class DeviceWatchTest : public SendFixture {
 protected:
  // Runs the main loop until `done` holds at the start of a wait (then
  // quits), or for at most `limit` waits. Whether `done` came to hold.
  bool RunUntil(std::function<bool()> done, long limit = 200) {
    bool held = false;
    long left = limit;
    std::function<void(ScriptedUser&)> check = [&](ScriptedUser& u) {
      held = done();
      if (held || --left <= 0) {
        u.screen().PostAppleEvent(kAEQuitApplication);
        return;
      }
      u.AtWait(1, check);
    };
    user.AtWait(1, check);
    // A run before (a Send) may have ended with a quit.
    app->quitRequested = false;
    app->MainEventLoop();
    app->quitRequested = false;
    return held;
  }

  std::string Status() { return user.screen().statusText(); }

  EmulatedUsb usb;
};

TEST_F(DeviceWatchTest, ACutterAddedAfterStartAppearsAndCanBeSentTo) {
  StartProgram();
  ASSERT_EQ(app->currentUSBDevice, -1);
  EXPECT_EQ(USBLine(Status()), kNoCutter);

  EmulatedCutter& cutter = usb.Add(support::RolandCutter());
  Announce(cutter.syspath(), "add");
  ASSERT_TRUE(RunUntil([&] { return app->currentUSBDevice == 0; }));
  EXPECT_EQ(user.ItemTexts(kUSBDeviceMenuID), std::vector<std::string>{"Roland-Test Cutter"});
  EXPECT_EQ(USBLine(Status()), "USB cutter: Roland-Test Cutter");

  const std::vector<std::uint8_t> job = JobBytes(1000);
  SendThroughMenu(kSendUSBItem, WriteJobFile("job.plt", job));
  EXPECT_TRUE(FailureAlerts().empty());
  const std::vector<std::uint8_t> sent = cutter.Bytes();
  ASSERT_GE(sent.size(), job.size());
  EXPECT_EQ(std::vector<std::uint8_t>(sent.begin(), sent.begin() + long(job.size())), job);
}

TEST_F(DeviceWatchTest, TheChosenCutterPulledOutMovesTheChoiceAndTheStatus) {
  EmulatedCutter& roland = usb.Add(support::RolandCutter());
  EmulatedCutter& summa = usb.Add(support::SummaCutter());
  StartProgram();
  ASSERT_EQ(user.ItemTexts(kUSBDeviceMenuID),
            (std::vector<std::string>{"Roland-Test Cutter", "Summa Cut-Test Cutter"}));

  // The second chosen; the first pulled out: the choice stays on the second,
  // now item 1.
  user.ChooseMenuItem(kUSBDeviceMenuID, 2);
  user.AtWait(1, [](ScriptedUser& u) { u.ClickMenuTitle(kUSBDeviceMenuID); });
  ASSERT_TRUE(RunUntil([&] { return app->currentUSBDevice == 1; }));
  PullOut(roland);
  ASSERT_TRUE(RunUntil([&] { return user.ItemTexts(kUSBDeviceMenuID).size() == 1; }));
  EXPECT_EQ(app->currentUSBDevice, 0);
  EXPECT_EQ(user.ItemTexts(kUSBDeviceMenuID), std::vector<std::string>{"Summa Cut-Test Cutter"});
  EXPECT_EQ(USBLine(Status()), "USB cutter: Summa Cut-Test Cutter");

  // The chosen one pulled out, none left: no choice, Send via USB disabled.
  PullOut(summa);
  ASSERT_TRUE(RunUntil([&] { return app->currentUSBDevice == -1; }));
  EXPECT_TRUE(user.ItemTexts(kUSBDeviceMenuID).empty());
  EXPECT_EQ(USBLine(Status()), kNoCutter);
  user.DismissMenu();
  user.AtWait(1, [](ScriptedUser& u) { u.ClickMenuTitle(kSendMenuID); });
  RunUntil([] { return false; }, 5);
  EXPECT_FALSE(user.ItemEnabled(kSendMenuID, kSendUSBItem));
}

TEST_F(DeviceWatchTest, ACutterThatCameAndWentAtOnceLeavesNoEntry) {
  StartProgram();
  EmulatedCutter& cutter = usb.Add(support::RolandCutter());
  Announce(cutter.syspath(), "add");
  PullOut(cutter);
  RunUntil([&] { return !app->devicesChanged && user.waits() > 5; });
  EXPECT_TRUE(user.ItemTexts(kUSBDeviceMenuID).empty());
  EXPECT_EQ(app->currentUSBDevice, -1);
  EXPECT_EQ(USBLine(Status()), kNoCutter);
}

TEST_F(DeviceWatchTest, APortAddedWhileATransferRunsAppearsOnlyAfterIt) {
  EmulatedCutter& cutter = usb.Add(support::RolandCutter());
  StartProgram();
  ASSERT_EQ(app->currentSerialPort, -1);

  std::unique_ptr<EmulatedSerialPort> port;
  bool listedDuringTransfer = false;
  bool noticedDuringTransfer = false;
  bool added = false;
  cutter.HoldEveryWrite(true);
  user.OnEveryWait([&](ScriptedUser& u, long) {
    if (ProgressWindow() == nullptr) return;
    if (!added && cutter.InFlight() > 0) {
      added = true;
      port = std::make_unique<EmulatedSerialPort>(SerialPortKind::kUsbSerial, "ttyUSB0");
      Announce(port->syspath(), "add");
      return;
    }
    if (!added) return;
    noticedDuringTransfer |= app->devicesChanged;
    if (!u.ItemTexts(kSerialPortMenuID).empty() || app->currentSerialPort != -1) listedDuringTransfer = true;
    // Some waits with the event there, then the cutter takes the writes.
    if (u.waits() % 4 == 0) cutter.CompleteHeldWrites();
  });
  const std::string path = WriteJobFile("job.plt", JobBytes(600));
  SendThroughMenu(kSendUSBItem, path);
  ASSERT_TRUE(added);
  EXPECT_TRUE(noticedDuringTransfer);
  EXPECT_FALSE(listedDuringTransfer);

  // Taken once the command has ended: at the latest when the loop runs again.
  ASSERT_TRUE(RunUntil([&] { return app->currentSerialPort == 0; }));
  EXPECT_EQ(user.ItemTexts(kSerialPortMenuID), std::vector<std::string>{"ttyUSB0"});
}

}  // namespace
}  // namespace plotfeed::testing
