// SPDX-License-Identifier: GPL-3.0-or-later
// The job history through the whole program: jobs of the window and of
// plotfeed-send in one history, the History window listing them newest
// first and sending a chosen one again, and plotfeed-send --history.
#include "send_fixture.h"

#include "HistoryFile.h"
#include "child_run.h"
#include "emulated_serial.h"
#include "emulated_usb.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace plotfeed::testing {
namespace {

using Bytes = std::vector<std::uint8_t>;

class HistoryWindowTest : public SendFixture {
 protected:
  HistoryWindowTest()
      : cutter(usb.Add(support::RolandCutter())),
        port(std::make_unique<support::EmulatedSerialPort>(support::SerialPortKind::kUsbSerial, "ttyUSB0")) {}

  // plotfeed-send, as a person runs it, with the port's far end drained.
  support::ChildRun SendFromTheCommandLine(const std::string& path) {
    support::ChildOptions options;
    options.onTurn = [this](pid_t) {
      for (unsigned char byte : port->ReceiveAvailable()) received.push_back(byte);
    };
    support::ChildRun run = support::RunChild({PLOTFEED_SEND, "--quiet", "ttyUSB0", path}, options);
    for (unsigned char byte : port->ReceiveAvailable()) received.push_back(byte);
    return run;
  }

  std::vector<std::string> HistoryLines() {
    const support::ChildRun run = support::RunChild({PLOTFEED_SEND, "--history"});
    EXPECT_EQ(run.status, 0) << run.err;
    std::vector<std::string> lines;
    std::istringstream in(run.out);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

  support::EmulatedUsb usb;
  support::EmulatedCutter& cutter;
  std::unique_ptr<support::EmulatedSerialPort> port;
  Bytes received;
};

TEST_F(HistoryWindowTest, ListsTheJobsOfTheWindowAndOfTheSenderNewestFirstAndSendsOneAgain) {
  const Bytes windowJob = JobBytes(600);
  const Bytes senderJob = JobBytes(300);
  const std::string windowPath = WriteJobFile("window.plt", windowJob);
  const std::string senderPath = WriteJobFile("sender.plt", senderJob);
  StartProgram();
  ASSERT_EQ(SendCommand(false, windowPath), noErr);
  // The window holds no port open: the sender may use it now.
  const support::ChildRun run = SendFromTheCommandLine(senderPath);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(received, senderJob);

  // The History window: Send Again on the older job, the window's. Both a
  // port and a cutter are chosen, so the user is asked, and takes the cutter.
  user.AnswerList(1, 2).PressAlertButton(1);
  app->DoHistoryCommand();
  ASSERT_EQ(user.listsShown().size(), 1u);
  const auto& list = user.listsShown()[0];
  EXPECT_EQ(list.title, "History");
  EXPECT_EQ(list.buttons, (std::vector<std::string>{"Send Again", "Close"}));
  ASSERT_EQ(list.rows.size(), 2u);
  EXPECT_NE(list.rows[0].find("Sent \xE2\x80\x9C"
                              "sender.plt\xE2\x80\x9D (300 bytes) to serial port ttyUSB0"),
            std::string::npos)
      << list.rows[0];
  EXPECT_NE(list.rows[0].find("plotfeed-send"), std::string::npos) << list.rows[0];
  EXPECT_NE(list.rows[1].find("Sent \xE2\x80\x9C"
                              "window.plt\xE2\x80\x9D (600 bytes) to USB cutter Roland"),
            std::string::npos)
      << list.rows[1];

  Bytes twice = windowJob;
  twice.resize(608, 0);
  twice.insert(twice.end(), twice.begin(), twice.end());
  EXPECT_EQ(cutter.Bytes(), twice);

  // plotfeed-send --history: the same jobs, newest first, the window's Send
  // Again on top; tab-separated with the file's absolute path.
  const std::vector<std::string> lines = HistoryLines();
  ASSERT_EQ(lines.size(), 3u);
  const std::string windowFields = "\tsent\twindow.plt\t600\tUSB cutter Roland";
  const std::string senderFields = "\tsent\tsender.plt\t300\tserial port ttyUSB0\t300\t";
  EXPECT_NE(lines[0].find(windowFields), std::string::npos) << lines[0];
  EXPECT_NE(lines[1].find(senderFields), std::string::npos) << lines[1];
  EXPECT_NE(lines[1].find("\tplotfeed-send\t" + std::filesystem::canonical(senderPath).string()), std::string::npos)
      << lines[1];
  EXPECT_NE(lines[2].find(windowFields), std::string::npos) << lines[2];
  EXPECT_NE(lines[2].find("\tplotfeed\t" + windowPath), std::string::npos) << lines[2];
}

// Each outcome of the window's jobs in its own words in the record.
TEST_F(HistoryWindowTest, AJobThatFailedOrWasEmptyIsRecordedAsSuch) {
  const std::string empty = WriteJobFile("empty.plt", {});
  const std::string unreadable = WriteJobFile("locked.plt", JobBytes(100));
  std::filesystem::permissions(unreadable, std::filesystem::perms::none);
  StartProgram();
  SendCommand(false, empty);
  SendCommand(false, unreadable);
  const auto records = history::ReadHistory(history::DefaultHistoryPath());
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].outcome, "empty");
  EXPECT_EQ(records[0].file, "empty.plt");
  EXPECT_EQ(records[0].program, "plotfeed");
  // As root the file is read all the same.
  if (geteuid() != 0) {
    EXPECT_EQ(records[1].outcome, "failed");
    EXPECT_FALSE(records[1].reason.empty());
    EXPECT_EQ(records[1].sent, 0u);
  }
}

// The history file is outside input, and a hot folder's writer named its
// files: the History window shows a name with its controls written out.
TEST_F(HistoryWindowTest, ANameFromTheHistoryIsShownWithItsControlsWrittenOut) {
  history::JobRecord record{};
  record.time = "2027-01-04T09:31:42+01:00";
  record.program = "plotfeed-send --watch";
  record.file =
      "invoice\xE2\x80\xAE"
      "fdp.plt\x1B[2J";
  record.path = "/srv/hot/sent/x.plt";
  record.size = 10;
  record.destination = "USB cutter Roland";
  record.outcome = "sent";
  record.sent = 10;
  std::string error;
  ASSERT_TRUE(history::AppendRecord(history::DefaultHistoryPath(), record, error)) << error;
  StartProgram();
  user.AnswerList(2, 0);
  app->DoHistoryCommand();
  ASSERT_EQ(user.listsShown().size(), 1u);
  ASSERT_EQ(user.listsShown()[0].rows.size(), 1u);
  const std::string& row = user.listsShown()[0].rows[0];
  EXPECT_NE(row.find("Sent \xE2\x80\x9Cinvoice\\u202Efdp.plt\\x1B[2J\xE2\x80\x9D (10 bytes) to USB cutter Roland"),
            std::string::npos)
      << row;
  EXPECT_TRUE(cutter.Bytes().empty());
}

// With no job yet the window says so, and Close sends nothing.
TEST_F(HistoryWindowTest, AnEmptyHistoryShowsItsLineAndSendsNothing) {
  StartProgram();
  user.AnswerList(1, 0);
  app->DoHistoryCommand();
  ASSERT_EQ(user.listsShown().size(), 1u);
  EXPECT_TRUE(user.listsShown()[0].rows.empty());
  EXPECT_EQ(user.listsShown()[0].emptyText, "No job has been sent yet.");
  EXPECT_TRUE(cutter.Bytes().empty());
  EXPECT_TRUE(user.alertsShown().empty());
}

}  // namespace
}  // namespace plotfeed::testing
