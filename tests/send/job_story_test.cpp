// SPDX-License-Identifier: GPL-3.0-or-later
// What the window tells of a job, through the whole program on the headless
// screen against emulated devices: where it goes and how long it will take,
// why it waits, that it is stopping, and afterwards what happened to it.
#include "send_fixture.h"

#include "IOReturn.h"
#include "ProgressDialog.h"
#include "USBTesting.h"
#include "emulated_serial.h"
#include "emulated_usb.h"
#include "screen/headless/headless_screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <regex>
#include <string>
#include <vector>

namespace plotfeed::testing {
namespace {

constexpr char kCutter[] = "USB cutter Roland-Test Cutter";
constexpr char kSerialLine[] = "9600 baud, 8 data bits, no parity, 1 stop bit, RTS/CTS";

// Each state of the dialog's destination and state lines, with whether
// Cancel could be pressed then.
struct LineSample {
  std::string destination;
  std::string state;
  bool cancelEnabled;
};

class JobStoryTest : public SendFixture {
 protected:
  void Start() {
    StartProgram();
    user.OnEveryWait([this](ScriptedUser&, long) { Record(); });
  }

  void Record() {
    const WindowModel* window = ProgressWindow();
    if (window == nullptr || window->items.size() < kProgressStateItem) return;
    LineSample sample{window->items[kProgressDestinationItem - 1].text, window->items[kProgressStateItem - 1].text,
                      window->items[kProgressCancelItem - 1].enabled};
    if (lines.empty() || lines.back().destination != sample.destination || lines.back().state != sample.state ||
        lines.back().cancelEnabled != sample.cancelEnabled)
      lines.push_back(sample);
  }

  std::vector<std::string> States() const {
    std::vector<std::string> states;
    for (const LineSample& line : lines) states.push_back(line.state);
    return states;
  }
  bool StateShown(const std::string& state) const {
    const auto states = States();
    return std::find(states.begin(), states.end(), state) != states.end();
  }

  // The main window's text after its two status lines and the empty one.
  std::string Outcome() {
    const std::string& status = user.screen().statusText();
    const size_t gap = status.find("\n\n");
    return gap == std::string::npos ? std::string() : status.substr(gap + 2);
  }

  std::vector<LineSample> lines;
};

const std::regex kAt(", at [0-2][0-9]:[0-5][0-9]\\.");

TEST_F(JobStoryTest, AUsbJobSentWholeNamesItsCutterAndIsToldAfterwards) {
  support::EmulatedUsb usb;
  support::EmulatedCutter& cutter = usb.Add(support::RolandCutter());
  const std::string path = WriteJobFile("sign.plt", JobBytes(3000));
  Start();
  EXPECT_EQ(Outcome(), "") << "a line about a job before the first";
  SendThroughMenu(kSendUSBItem, path);

  ASSERT_EQ(cutter.Bytes().size(), 3008u);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.front().destination, std::string("\u201csign.plt\u201d to ") + kCutter);
  const std::string outcome = Outcome();
  EXPECT_TRUE(std::regex_match(
      outcome, std::regex("Sent \u201csign\\.plt\u201d \\(2\\.9 KB\\) to USB cutter Roland-Test Cutter in "
                          "(less than a second|[0-9]+ s), at [0-2][0-9]:[0-5][0-9]\\.")))
      << outcome;
  EXPECT_TRUE(FailureAlerts().empty());
}

// A cutter that takes nothing for 2 s is said to hold the job; after a
// Cancel the window tells how much reached the cutter (the held write does
// not count) and that the cutter holds it.
TEST_F(JobStoryTest, AHeldCutterIsExplainedAndACancelIsToldAsStoppedWithWhatWent) {
  support::EmulatedUsb usb;
  support::EmulatedCutter& cutter = usb.Add(support::RolandCutter());
  cutter.HoldEveryWrite(true);
  const std::string path = WriteJobFile("sign.plt", JobBytes(3000));
  Start();
  bool clicked = false;
  bool firstTaken = false;
  user.OnEveryWait([&](ScriptedUser& u, long) {
    // The cutter takes the first write, then holds the second.
    if (!firstTaken && cutter.InFlight() == 1) firstTaken = cutter.CompleteHeldWrites() == 1;
    if (!clicked && StateShown(kProgressWaitText)) {
      clicked = true;
      u.ClickItem(kProgressCancelItem);
    }
  });
  SendThroughMenu(kSendUSBItem, path);

  // (The USB close is over before the next wait: the serial case below
  // shows "Stopping…".)
  ASSERT_TRUE(clicked) << "the held cutter was never explained";
  const std::string outcome = Outcome();
  EXPECT_EQ(outcome.substr(0, outcome.find(", at ")),
            std::string("Stopped \u201csign.plt\u201d after 256 bytes of 2.9 KB to ") + kCutter)
      << outcome;
  EXPECT_NE(outcome.find("\nThe cutter holds the start of this job: clear its buffer before the next job."),
            std::string::npos)
      << outcome;
  EXPECT_TRUE(FailureAlerts().empty());
}

// The open's attempts on a busy cutter are counted in the dialog, and the
// failure is told under the status lines in the alert's words.
TEST_F(JobStoryTest, TheAttemptsOnABusyCutterAreCountedAndTheFailureIsKept) {
  support::EmulatedUsb usb;
  support::EmulatedCutter& cutter = usb.Add(support::RolandCutter());
  cutter.RefuseClaimsAsBusy(true);
  usb_testing::SetRetryWaitSpy(
      [](void (*programs)(UInt32, UInt32*), UInt32, UInt32* finalTicks) { programs(3, finalTicks); });
  const std::string path = WriteJobFile("busy.plt", JobBytes(300));
  Start();
  SendThroughMenu(kSendUSBItem, path);
  usb_testing::SetRetryWaitSpy(nullptr);

  std::vector<std::string> expected;
  for (int attempt = 2; attempt <= 5; ++attempt)
    expected.push_back(std::string(kCutter) + " is in use by another program: trying again, " +
                       std::to_string(attempt) + " of 5");
  expected.push_back(std::string(kCutter) + " is in use by another program: tried 5 times");
  auto states = States();
  std::erase(states, std::string());
  EXPECT_EQ(states, expected);

  const auto failures = FailureAlerts();
  ASSERT_EQ(failures.size(), 1u);
  ASSERT_GE(failures[0].lines.size(), 2u);
  EXPECT_EQ(Outcome(), std::string("Not sent: \u201cbusy.plt\u201d (300 bytes), at ") +
                           Outcome().substr(Outcome().find(", at ") + 5, 5) + ".\n" + failures[0].lines[1]);
}

// Serial: the port and its line in the status line's words, and the time
// from the line rate before the first byte (9600 baud, ten bits a byte).
TEST_F(JobStoryTest, ASerialJobShowsItsLineAndItsTimeBeforeTheFirstByte) {
  support::EmulatedSerialPort port(support::SerialPortKind::kUsbSerial, "ttyUSB0");
  const std::string path = WriteJobFile("sign.plt", JobBytes(2400));
  Start();
  SendThroughMenu(kSendSerialItem, path);

  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.front().destination,
            std::string("\u201csign.plt\u201d to serial port ttyUSB0 \u00b7 ") + kSerialLine);
  EXPECT_EQ(lines.front().state, "960 bytes/s \u00b7 about 3 s left");
  EXPECT_EQ(port.Receive(2400, std::chrono::milliseconds(2000)).size(), 2400u);
  const std::string outcome = Outcome();
  EXPECT_EQ(outcome.substr(0, outcome.find(" in ")), "Sent \u201csign.plt\u201d (2.3 KB) to serial port ttyUSB0")
      << outcome;
  EXPECT_TRUE(std::regex_search(outcome, kAt)) << outcome;
}

// A port that takes no more (nobody reads it) is explained after 2 s; a
// Cancel says "Stopping…" until the close has restored the port and the
// dialog goes.
TEST_F(JobStoryTest, ACancelOnSerialSaysStoppingUntilTheDialogGoes) {
  support::EmulatedSerialPort port(support::SerialPortKind::kUsbSerial, "ttyUSB0");
  const std::string path = WriteJobFile("large.plt", JobBytes(100000));
  Start();
  bool clicked = false;
  user.OnEveryWait([&](ScriptedUser& u, long) {
    if (!clicked && StateShown(kProgressWaitText)) {
      clicked = true;
      u.ClickItem(kProgressCancelItem);
    }
  });
  SendThroughMenu(kSendSerialItem, path);

  ASSERT_TRUE(clicked) << "a port that took nothing more was never explained";
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back().state, kProgressStoppingText);
  EXPECT_FALSE(lines.back().cancelEnabled);
  const std::string outcome = Outcome();
  EXPECT_EQ(outcome.rfind("Stopped \u201clarge.plt\u201d after ", 0), 0u) << outcome;
  EXPECT_NE(outcome.find(" KB of 97.7 KB to serial port ttyUSB0, at "), std::string::npos) << outcome;
}

// The next job starts with no line about the last one.
TEST_F(JobStoryTest, TheLineStandsUntilTheNextJobStarts) {
  support::EmulatedUsb usb;
  usb.Add(support::RolandCutter());
  const std::string first = WriteJobFile("first.plt", JobBytes(300));
  const std::string empty = WriteJobFile("empty.plt", {});
  Start();
  SendCommand(false, first);
  EXPECT_EQ(Outcome().rfind("Sent \u201cfirst.plt\u201d", 0), 0u) << Outcome();
  const size_t before = user.screen().statusHistory().size();
  SendCommand(false, empty);
  const auto& history = user.screen().statusHistory();
  ASSERT_GT(history.size(), before);
  EXPECT_EQ(history[before].find("\n\n"), std::string::npos) << "the last job's line stood during the next";
  EXPECT_EQ(Outcome().rfind("Nothing sent: \u201cempty.plt\u201d is empty, at ", 0), 0u) << Outcome();
}

// Two cutters of one model: the chosen one is named by its serial number
// in the menu, the status line, the dialog, the busy note and the alert.
TEST_F(JobStoryTest, TwoCuttersOfOneModelAreToldApartEverywhere) {
  support::EmulatedUsb usb;
  support::UsbDeviceModel model = support::RolandCutter();
  model.serialNumber = "A1";
  usb.Add(model);
  model.serialNumber = "B2";
  support::EmulatedCutter& second = usb.Add(model);
  second.RefuseClaimsAsBusy(true);
  usb_testing::SetRetryWaitSpy(
      [](void (*programs)(UInt32, UInt32*), UInt32, UInt32* finalTicks) { programs(1, finalTicks); });
  const std::string path = WriteJobFile("busy.plt", JobBytes(300));
  Start();
  EXPECT_EQ(user.ItemTexts(kUSBDeviceMenuID), (std::vector<std::string>{"Roland-Test Cutter (serial number A1)",
                                                                        "Roland-Test Cutter (serial number B2)"}));
  app->currentUSBDevice = 1;
  app->ShowConnectionStatus();
  const std::string label = "Roland-Test Cutter (serial number B2)";
  EXPECT_NE(user.screen().statusText().find("USB cutter: " + label), std::string::npos);
  SendCommand(false, path);
  usb_testing::SetRetryWaitSpy(nullptr);

  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.front().destination, "\u201cbusy.plt\u201d to USB cutter " + label);
  EXPECT_TRUE(StateShown("USB cutter " + label + " is in use by another program: trying again, 2 of 5"));
  const auto failures = FailureAlerts();
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_EQ(failures[0].lines[1], "USB cutter " + label + " is in use by another program.");
}

// The chosen cutter kept while it is not attached is told apart from an
// attached one of the same label, and the attached one keeps its plain
// label again once the absent one is dropped.
TEST_F(JobStoryTest, AnAbsentCutterIsToldApartFromAnAttachedOneOfItsLabel) {
  support::EmulatedUsb usb;
  support::UsbDeviceModel model = support::RolandCutter();
  model.serialNumber = "A1";
  usb.Add(model);
  Start();
  ASSERT_EQ(user.ItemTexts(kUSBDeviceMenuID), std::vector<std::string>{"Roland-Test Cutter"});
  USBDeviceInfoRecord absent = reinterpret_cast<const USBDeviceInfoRecord*>(*app->usbDevices)[0];
  std::snprintf(absent.serialNumber, sizeof absent.serialNumber, "B2");
  app->ListAbsentUSBDevice(absent);
  EXPECT_EQ(user.ItemTexts(kUSBDeviceMenuID), (std::vector<std::string>{"Roland-Test Cutter (serial number A1)",
                                                                        "Roland-Test Cutter (serial number B2)"}));
  app->currentUSBDevice = 0;
  app->DropAbsentChoices();
  EXPECT_EQ(user.ItemTexts(kUSBDeviceMenuID), std::vector<std::string>{"Roland-Test Cutter"});
}

}  // namespace
}  // namespace plotfeed::testing
