// SPDX-License-Identifier: GPL-3.0-or-later
// Daily repeats in the window: Send Again to the last job's port or cutter,
// the chooser at the last job's file, and a file dropped on the window.
#include "send_fixture.h"

#include "AppleEvents.h"
#include "emulated_serial.h"
#include "emulated_usb.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace plotfeed::testing {
namespace {

using Bytes = std::vector<std::uint8_t>;

const std::string kOpenQuote = "\xE2\x80\x9C";
const std::string kCloseQuote = "\xE2\x80\x9D";

Bytes Padded(Bytes bytes) {
  bytes.resize((bytes.size() + 31) / 32 * 32, 0);
  return bytes;
}

Bytes Twice(const Bytes& bytes) {
  Bytes both = bytes;
  both.insert(both.end(), bytes.begin(), bytes.end());
  return both;
}

class DailyRepeatTest : public SendFixture {
 protected:
  // Each device only when a test asks for it: discovery lists what exists.
  void AddCutter() { cutter = &usb.Add(support::RolandCutter()); }
  void AddPort(const char* name = "ttyUSB0") {
    ports.push_back(std::make_unique<support::EmulatedSerialPort>(support::SerialPortKind::kUsbSerial, name));
  }

  // What the port's far end has received so far, all of it.
  Bytes& Received(std::size_t port = 0) {
    while (received.size() <= port) received.emplace_back();
    for (unsigned char byte : ports[port]->ReceiveAvailable()) received[port].push_back(byte);
    return received[port];
  }

  // Runs the main loop: `first` at its first wait, then until `done` holds
  // with no window open, and a quit. Bounded.
  void RunLoop(const std::function<void(ScriptedUser&)>& first, const std::function<bool()>& done) {
    bool quit = false;
    bool overdue = false;
    const auto deadline = Clock::now() + std::chrono::seconds(30);
    looping = true;
    user.AtWait(1, first);
    user.OnEveryWait([&, this](ScriptedUser& u, long) {
      if (!looping) return;
      for (std::size_t i = 0; i < ports.size(); ++i) Received(i);
      if (!quit && u.windows().empty() && done()) {
        quit = true;
        u.screen().PostAppleEvent(kAEQuitApplication);
      }
      if (!overdue && Clock::now() > deadline) {
        overdue = true;
        u.PressEscape();
        u.screen().PostAppleEvent(kAEQuitApplication);
      }
    });
    app->quitRequested = false;
    app->MainEventLoop();
    looping = false;
    EXPECT_FALSE(overdue) << "the loop had not ended after 30 s";
  }

  // Sends the file once through the Send menu's item for the medium.
  void SendOnce(bool viaSerial, const std::string& path) { ASSERT_EQ(SendCommand(viaSerial, path), noErr); }

  std::string SendAgainText() {
    app->AdjustMenus();
    return user.ItemText(kSendMenuID, kSendAgainItem);
  }

  support::EmulatedUsb usb;
  support::EmulatedCutter* cutter = nullptr;
  std::vector<std::unique_ptr<support::EmulatedSerialPort>> ports;
  std::vector<Bytes> received;
  bool looping = false;
};

struct MediumCase {
  const char* name;
  bool viaSerial;
};
void PrintTo(const MediumCase& c, std::ostream* os) { *os << c.name; }

class SendAgainTest : public DailyRepeatTest, public ::testing::WithParamInterface<MediumCase> {};

// Chosen from the Send menu after a job, the item sends the file whole a
// second time, without the chooser; before the first job it is dimmed.
TEST_P(SendAgainTest, SendsTheLastFileWholeASecondTime) {
  AddCutter();
  AddPort();
  const Bytes bytes = JobBytes(1000);
  const std::string path = WriteJobFile("sign.plt", bytes);
  StartProgram();
  EXPECT_EQ(SendAgainText(), "Send Again");
  EXPECT_FALSE(user.ItemEnabled(kSendMenuID, kSendAgainItem));

  SendOnce(GetParam().viaSerial, path);
  EXPECT_EQ(SendAgainText(), "Send " + kOpenQuote + "sign.plt" + kCloseQuote + " Again");
  EXPECT_TRUE(user.ItemEnabled(kSendMenuID, kSendAgainItem));

  const Bytes expected = GetParam().viaSerial ? Twice(bytes) : Twice(Padded(bytes));
  user.ChooseMenuItem(kSendMenuID, kSendAgainItem);
  RunLoop([](ScriptedUser& u) { u.ClickMenuTitle(kSendMenuID); },
          [&] { return (GetParam().viaSerial ? Received() : cutter->Bytes()).size() >= expected.size(); });

  EXPECT_EQ(GetParam().viaSerial ? Received() : cutter->Bytes(), expected);
  EXPECT_EQ(user.choosersShown(), 1u) << "Send Again asked for the file";
  EXPECT_TRUE(FailureAlerts().empty());
  // Nothing went to the other medium.
  EXPECT_TRUE((GetParam().viaSerial ? cutter->Bytes().empty() : Received().empty()));
  EXPECT_NE(user.screen().statusText().find("Sent " + kOpenQuote + "sign.plt"), std::string::npos);
}

// Its key equivalent does the same as the item.
TEST_P(SendAgainTest, ItsKeyDoesTheSame) {
  AddCutter();
  AddPort();
  const Bytes bytes = JobBytes(300);
  const std::string path = WriteJobFile("key.plt", bytes);
  StartProgram();
  SendOnce(GetParam().viaSerial, path);
  const Bytes expected = GetParam().viaSerial ? Twice(bytes) : Twice(Padded(bytes));
  RunLoop([](ScriptedUser& u) { u.PressCommandKey('r'); },
          [&] { return (GetParam().viaSerial ? Received() : cutter->Bytes()).size() >= expected.size(); });
  EXPECT_EQ(GetParam().viaSerial ? Received() : cutter->Bytes(), expected);
}

INSTANTIATE_TEST_SUITE_P(Media, SendAgainTest, ::testing::Values(MediumCase{"USB", false}, MediumCase{"Serial", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// A file that went (or became a folder) is told, and nothing is sent.
TEST_F(DailyRepeatTest, SendAgainOfAFileThatWentSendsNothing) {
  AddCutter();
  const Bytes bytes = JobBytes(300);
  const std::string path = WriteJobFile("gone.plt", bytes);
  StartProgram();
  SendOnce(false, path);
  std::filesystem::remove(path);
  EXPECT_EQ(app->DoSendAgainCommand(), fnfErr);
  std::filesystem::create_directory(path);
  EXPECT_EQ(app->DoSendAgainCommand(), notAFileErr);

  const auto failures = FailureAlerts();
  ASSERT_EQ(failures.size(), 2u);
  EXPECT_EQ(failures[0].lines.at(1), "File " + kOpenQuote + "gone.plt" + kCloseQuote + ": the file no longer exists.");
  EXPECT_NE(failures[1].lines.at(1).find("not a file"), std::string::npos) << failures[1].lines.at(1);
  EXPECT_EQ(cutter->Bytes(), Padded(bytes)) << "a second copy went";
}

// The last job's port, though the user chose another one since; the choice
// stays as the user left it.
TEST_F(DailyRepeatTest, SendAgainGoesToTheLastJobsPortAndLeavesTheChoice) {
  AddPort("ttyUSB0");
  AddPort("ttyUSB1");
  const Bytes bytes = JobBytes(500);
  const std::string path = WriteJobFile("port.plt", bytes);
  StartProgram();
  ASSERT_EQ(app->currentSerialPort, 0);
  SendOnce(true, path);
  app->DoMenuCommand((long(kSerialPortMenuID) << 16) | 2);
  ASSERT_EQ(app->currentSerialPort, 1);

  EXPECT_EQ(app->DoSendAgainCommand(), noErr);
  Received(0);
  Received(1);
  EXPECT_EQ(Received(0), Twice(bytes));
  EXPECT_TRUE(Received(1).empty());
  EXPECT_EQ(app->currentSerialPort, 1);
}

// The last job's port is gone: told as not attached, nothing sent elsewhere.
TEST_F(DailyRepeatTest, SendAgainToAPortThatWentIsToldAsNotAttached) {
  AddPort("ttyUSB0");
  const std::string path = WriteJobFile("away.plt", JobBytes(100));
  StartProgram();
  SendOnce(true, path);
  Received(0);
  ports.clear();
  received.clear();
  app->ListDevicesAgain();
  EXPECT_NE(app->DoSendAgainCommand(), noErr);
  const auto failures = FailureAlerts();
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_NE(failures[0].lines.at(1).find("Serial port ttyUSB0"), std::string::npos) << failures[0].lines.at(1);
}

// After a job the chooser opens in its folder with its file selected.
TEST_F(DailyRepeatTest, TheChooserOpensAtTheLastJobsFile) {
  AddCutter();
  const std::string folder = std::string(std::getenv("TMPDIR")) + "/jobs";
  std::filesystem::create_directories(folder);
  const std::string path = WriteJobFile("jobs/cut.plt", JobBytes(100));
  StartProgram();
  SendOnce(false, path);
  user.CancelChooser();
  FSRef ref;
  EXPECT_EQ(app->DoChooseFile(&ref), userCanceledErr);
  EXPECT_EQ(user.screen().choosersShown().back().startFolder, folder);
  EXPECT_EQ(user.screen().choosersShown().back().selectedFile, "cut.plt");

  // Gone since: its folder still, nothing selected.
  std::filesystem::remove(path);
  user.CancelChooser();
  EXPECT_EQ(app->DoChooseFile(&ref), userCanceledErr);
  EXPECT_EQ(user.screen().choosersShown().back().startFolder, folder);
  EXPECT_EQ(user.screen().choosersShown().back().selectedFile, "");
}

// --- Drops ------------------------------------------------------------------

TEST_F(DailyRepeatTest, ADroppedFileIsSentToTheChosenCutter) {
  AddCutter();
  const Bytes bytes = JobBytes(700);
  const std::string path = WriteJobFile("dropped.plt", bytes);
  StartProgram();
  RunLoop([&](ScriptedUser& u) { u.screen().Drop({path}); }, [&] { return cutter->Bytes().size() >= 704; });
  EXPECT_EQ(cutter->Bytes(), Padded(bytes));
  EXPECT_EQ(user.choosersShown(), 0u);
  EXPECT_TRUE(user.alertsShown().empty());
  // A dropped file is a job like any other: Send Again sends it.
  EXPECT_EQ(SendAgainText(), "Send " + kOpenQuote + "dropped.plt" + kCloseQuote + " Again");
}

struct RefusedDrop {
  const char* name;
  std::function<std::vector<std::string>(const std::string& folder)> paths;
  std::string firstLine;  // of alert 133
};
void PrintTo(const RefusedDrop& c, std::ostream* os) { *os << c.name; }

class RefusedDropTest : public DailyRepeatTest, public ::testing::WithParamInterface<RefusedDrop> {};

TEST_P(RefusedDropTest, IsToldAndSendsNothing) {
  AddCutter();
  const std::string folder = std::string(std::getenv("TMPDIR"));
  WriteJobFile("a.plt", JobBytes(100));
  WriteJobFile("b.plt", JobBytes(100));
  std::filesystem::create_directories(folder + "/jobs");
  StartProgram();
  const std::vector<std::string> paths = GetParam().paths(folder);
  RunLoop([&](ScriptedUser& u) { u.screen().Drop(paths); }, [&] { return !user.alertsShown().empty(); });
  ASSERT_EQ(user.alertsShown().size(), 1u);
  const AlertModel& alert = user.alertsShown()[0];
  EXPECT_EQ(alert.id, kDropRefusedAlertID);
  ASSERT_EQ(alert.lines.size(), 2u);
  EXPECT_EQ(alert.lines[0], GetParam().firstLine);
  EXPECT_TRUE(cutter->Bytes().empty());
  EXPECT_EQ(cutter->ClaimAttempts(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Drops, RefusedDropTest,
    ::testing::Values(RefusedDrop{"AFolder", [](const std::string& f) { return std::vector<std::string>{f + "/jobs"}; },
                                  "\xE2\x80\x9Cjobs\xE2\x80\x9D is a folder, not a file: nothing was sent."},
                      RefusedDrop{"TwoFiles",
                                  [](const std::string& f) {
                                    return std::vector<std::string>{f + "/a.plt", f + "/b.plt"};
                                  },
                                  "2 files were dropped: Plotfeed sends one file at a time."},
                      RefusedDrop{"NoFile", [](const std::string&) { return std::vector<std::string>{}; },
                                  "What was dropped is not a file."},
                      RefusedDrop{"GoneFile",
                                  [](const std::string& f) { return std::vector<std::string>{f + "/none.plt"}; },
                                  "\xE2\x80\x9Cnone.plt\xE2\x80\x9D is not there any more: nothing was sent."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DailyRepeatTest, ADropWithNothingChosenIsToldAndSendsNothing) {
  const std::string path = WriteJobFile("a.plt", JobBytes(100));
  StartProgram();
  RunLoop([&](ScriptedUser& u) { u.screen().Drop({path}); }, [&] { return !user.alertsShown().empty(); });
  ASSERT_EQ(user.alertsShown().size(), 1u);
  EXPECT_EQ(user.alertsShown()[0].lines.at(0), "No serial port or USB cutter is chosen: nothing was sent.");
}

struct WhichCase {
  const char* name;
  short button;
  bool toCutter;
  bool toPort;
};
void PrintTo(const WhichCase& c, std::ostream* os) { *os << c.name; }

class DropWhichDeviceTest : public DailyRepeatTest, public ::testing::WithParamInterface<WhichCase> {};

// With a port and a cutter chosen, the user is asked which.
TEST_P(DropWhichDeviceTest, AsksWhichAndSendsThere) {
  AddCutter();
  AddPort();
  const Bytes bytes = JobBytes(400);
  const std::string path = WriteJobFile("which.plt", bytes);
  StartProgram();
  user.PressAlertButton(GetParam().button);
  RunLoop([&](ScriptedUser& u) { u.screen().Drop({path}); },
          [&] {
            return !user.alertsShown().empty() && (!GetParam().toCutter || cutter->Bytes().size() >= 416) &&
                   (!GetParam().toPort || Received().size() >= bytes.size());
          });
  ASSERT_FALSE(user.alertsShown().empty());
  const AlertModel& asked = user.alertsShown()[0];
  EXPECT_EQ(asked.id, kDropWhichDeviceAlertID);
  EXPECT_EQ(asked.lines.at(0), "Send " + kOpenQuote + "which.plt" + kCloseQuote + " to which device?");
  ASSERT_EQ(asked.buttons.size(), 3u);
  EXPECT_EQ(asked.buttons[0].rfind("USB cutter Roland", 0), 0u) << asked.buttons[0];
  EXPECT_EQ(asked.buttons[1], "Serial port ttyUSB0");
  EXPECT_EQ(asked.buttons[2], "Cancel");
  EXPECT_EQ(cutter->Bytes(), GetParam().toCutter ? Padded(bytes) : Bytes{});
  EXPECT_EQ(Received(), GetParam().toPort ? bytes : Bytes{});
}

INSTANTIATE_TEST_SUITE_P(Answers, DropWhichDeviceTest,
                         ::testing::Values(WhichCase{"Cutter", 1, true, false}, WhichCase{"Port", 2, false, true},
                                           WhichCase{"Cancel", 3, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace plotfeed::testing
