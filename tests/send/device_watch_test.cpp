// SPDX-License-Identifier: GPL-3.0-or-later
// Ports and cutters that come and go while the program runs: udev events
// (emulated by the testbed) make the program list them again between
// commands, keeping the choice on the same device, also while it is gone.
#include "send_fixture.h"

#include "AppleEvents.h"
#include "SerialTesting.h"
#include "emulated_serial.h"
#include "emulated_usb.h"
#include "testbed.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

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

TEST_F(DeviceWatchTest, AnotherCutterPulledOutKeepsTheChoiceAndTheStatus) {
  EmulatedCutter& roland = usb.Add(support::RolandCutter());
  usb.Add(support::SummaCutter());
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

// The chosen one of two pulled out, idle or while a job is sent to it: it
// stays the choice, shown as not attached; a Send to it says so and sends
// nothing, to it or to the other; a cutter plugged in again is the choice
// again and takes the next job.
struct GoneCase {
  const char* name;
  bool serial;
  bool midJob;
};
void PrintTo(const GoneCase& c, std::ostream* os) { *os << c.name; }

class ChosenDeviceGoneTest : public DeviceWatchTest, public ::testing::WithParamInterface<GoneCase> {
 protected:
  ChosenDeviceGoneTest() { serial_testing::SetCloseTimings(std::chrono::seconds(30), std::chrono::milliseconds(10)); }
  ~ChosenDeviceGoneTest() override {
    serial_testing::SetCloseTimings(std::chrono::seconds(30), std::chrono::milliseconds(3000));
  }

  // The last failure alert's second line, "" when none came.
  std::string LastFailureLine() const {
    const auto failures = FailureAlerts();
    if (failures.empty() || failures.back().lines.size() < 2) return "";
    return failures.back().lines[1];
  }
};

TEST_P(ChosenDeviceGoneTest, TheChoiceStaysOnItAndNothingGoesElsewhere) {
  const GoneCase& c = GetParam();
  const short menu = c.serial ? kSerialPortMenuID : kUSBDeviceMenuID;
  const short sendItem = c.serial ? kSendSerialItem : kSendUSBItem;
  auto portA = std::make_unique<EmulatedSerialPort>(SerialPortKind::kUsbSerial, "ttyUSB0");
  auto portB = std::make_unique<EmulatedSerialPort>(SerialPortKind::kUsbSerial, "ttyUSB1");
  EmulatedCutter& cutterA = usb.Add(support::RolandCutter());
  EmulatedCutter* cutterB = &usb.Add(support::SummaCutter());
  const unsigned portOfB = cutterB->port();
  StartProgram();
  const std::string labelB = user.ItemText(menu, 2);
  const std::string statusB = c.serial ? "Serial port: " + labelB : "USB cutter: " + labelB;
  user.ChooseMenuItem(menu, 2);
  user.AtWait(1, [menu](ScriptedUser& u) { u.ClickMenuTitle(menu); });
  ASSERT_TRUE(RunUntil([&] { return (c.serial ? app->currentSerialPort : app->currentUSBDevice) == 1; }));

  auto removeB = [&] {
    if (c.serial) {
      Announce(portB->syspath(), "remove");
      portB.reset();
    } else {
      PullOut(*cutterB);
    }
  };
  if (c.midJob) {
    // Pulled out while the job's writes go to it.
    if (c.serial) {
      user.OnEveryWait([&](ScriptedUser&, long) {
        if (ProgressWindow() != nullptr && portB && portB->OpenCount() > 0) portB->HangUp();
      });
    } else {
      cutterB->HoldEveryWrite(true);
      user.OnEveryWait([&](ScriptedUser&, long) {
        if (ProgressWindow() != nullptr && cutterB != nullptr && cutterB->InFlight() > 0) {
          PullOut(*cutterB);
          cutterB = nullptr;
        }
      });
    }
    SendThroughMenu(sendItem, WriteJobFile("first.plt", JobBytes(200000)));
    ASSERT_EQ(FailureAlerts().size(), 1u) << "the job to the pulled-out device did not fail";
    user.OnEveryWait([](ScriptedUser&, long) {});
    if (c.serial) removeB();
  } else {
    removeB();
  }
  ASSERT_TRUE(RunUntil([&] { return (c.serial ? app->absentSerialPort : app->absentUSBDevice) >= 0; }));

  const short chosen = c.serial ? app->currentSerialPort : app->currentUSBDevice;
  EXPECT_EQ(chosen, 1) << "the choice moved to another device";
  EXPECT_EQ(user.ItemTexts(menu).size(), 2u);
  EXPECT_EQ(user.ItemText(menu, 2), labelB);
  const std::string status = Status();
  EXPECT_NE(status.find(statusB + " (not attached)"), std::string::npos) << status;

  // Refused before any file is asked for.
  const std::size_t failuresBefore = FailureAlerts().size();
  const size_t choosersBefore = user.choosersShown();
  user.ChooseMenuItem(kSendMenuID, sendItem);
  user.AtWait(1, [](ScriptedUser& u) { u.ClickMenuTitle(kSendMenuID); });
  ASSERT_TRUE(RunUntil([&] { return FailureAlerts().size() > failuresBefore; }));
  EXPECT_EQ(FailureAlerts().size(), failuresBefore + 1);
  EXPECT_EQ(user.choosersShown(), choosersBefore);
  EXPECT_EQ(LastFailureLine(), (c.serial ? "Serial port " : "USB cutter ") + labelB + " is not attached.");
  EXPECT_TRUE(cutterA.Transfers().empty()) << "a job went to the cutter the user did not choose";
  EXPECT_EQ(cutterA.ClaimAttempts(), 0);
  EXPECT_TRUE(portA->ReceiveAvailable().empty()) << "a job went to the port the user did not choose";

  // Plugged in again, at the same place: the choice again. (umockdev cannot
  // make a tty node again once it was removed: the cutter only.)
  if (c.serial) return;
  EmulatedCutter& againB = usb.AddAtPort(support::SummaCutter(), portOfB);
  Announce(againB.syspath(), "add");
  ASSERT_TRUE(RunUntil([&] { return app->absentUSBDevice == -1; }));
  ASSERT_GE(app->currentUSBDevice, 0);
  EXPECT_EQ(user.ItemText(menu, short(app->currentUSBDevice + 1)), labelB);
  EXPECT_EQ(user.ItemTexts(menu).size(), 2u);
  EXPECT_EQ(Status().find("(not attached)"), std::string::npos) << Status();

  const std::vector<std::uint8_t> job = JobBytes(300);
  SendThroughMenu(sendItem, WriteJobFile("third.plt", job));
  EXPECT_EQ(FailureAlerts().size(), failuresBefore + 1) << LastFailureLine();
  const std::vector<std::uint8_t> sent = againB.Bytes();
  ASSERT_GE(sent.size(), job.size());
  EXPECT_EQ(std::vector<std::uint8_t>(sent.begin(), sent.begin() + long(job.size())), job);
  EXPECT_TRUE(cutterA.Transfers().empty());
}

INSTANTIATE_TEST_SUITE_P(Ways, ChosenDeviceGoneTest,
                         ::testing::Values(GoneCase{"UsbIdle", false, false}, GoneCase{"UsbMidJob", false, true},
                                           GoneCase{"SerialIdle", true, false}, GoneCase{"SerialMidJob", true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The menu lists the cutters as they were when it opened: one plugged in
// while it is open closes it, the cutter chosen in the stale list is not
// taken, and the menu opened again lists the new cutter.
TEST_F(DeviceWatchTest, ACutterPluggedInWhileTheMenuIsOpenClosesIt) {
  usb.Add(support::RolandCutter());
  usb.Add(support::SummaCutter());
  StartProgram();
  ASSERT_EQ(app->currentUSBDevice, 0);
  user.AnswerMenu([this](const MenuBarModel&) {
    support::UsbDeviceModel other = support::SummaCutter();
    other.productName = "Other Cutter";
    EmulatedCutter& added = usb.Add(other);
    Announce(added.syspath(), "add");
    return (long(kUSBDeviceMenuID) << 16) | 2;
  });
  user.AtWait(1, [](ScriptedUser& u) { u.ClickMenuTitle(kUSBDeviceMenuID); });
  ASSERT_TRUE(RunUntil([&] { return user.ItemTexts(kUSBDeviceMenuID).size() == 3; }));
  ASSERT_EQ(user.menusTracked().size(), 1u);
  EXPECT_EQ(app->currentUSBDevice, 0) << "the choice in the closed menu was taken";
  EXPECT_EQ(USBLine(Status()), "USB cutter: Roland-Test Cutter");

  user.DismissMenu();
  user.AtWait(1, [](ScriptedUser& u) { u.ClickMenuTitle(kUSBDeviceMenuID); });
  ASSERT_TRUE(RunUntil([&] { return user.menusTracked().size() == 2; }));
  std::vector<std::string> reopened;
  for (const MenuModel& menu : user.menusTracked().back().bar) {
    if (menu.id != kUSBDeviceMenuID) continue;
    for (const auto& item : menu.items) reopened.push_back(item.text);
  }
  EXPECT_EQ(reopened.size(), 3u);
  EXPECT_NE(std::find(reopened.begin(), reopened.end(), "Summa Cut-Other Cutter"), reopened.end())
      << ::testing::PrintToString(reopened);
}

}  // namespace
}  // namespace plotfeed::testing
