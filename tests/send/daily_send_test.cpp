// SPDX-License-Identifier: GPL-3.0-or-later
// Sending in daily use: an empty file is told once the job is done, and the
// file chooser opens in the folder of the last file sent.
#include "send_fixture.h"

#include "Files.h"
#include "emulated_serial.h"
#include "emulated_usb.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>

namespace plotfeed::testing {
namespace {

struct EmptyCase {
  const char* name;
  bool viaSerial;
};
// GoogleTest finds this by argument lookup and prints the case's name in messages instead of the
// struct's raw bytes.
void PrintTo(const EmptyCase& c, std::ostream* os) { *os << c.name; }

class EmptyFileTest : public SendFixture, public ::testing::WithParamInterface<EmptyCase> {
 protected:
  EmptyFileTest()
      : cutter(usb.Add(support::RolandCutter())),
        port(std::make_unique<support::EmulatedSerialPort>(support::SerialPortKind::kUsbSerial, "ttyUSB0")) {}

  // Must stay declared before `cutter`, which refers to a device held by `usb`: members are
  // initialised in the order of their declaration.
  support::EmulatedUsb usb;
  support::EmulatedCutter& cutter;
  std::unique_ptr<support::EmulatedSerialPort> port;
};

TEST_P(EmptyFileTest, IsToldAfterTheJobHasRun) {
  const std::string path = WriteJobFile("empty.plt", {});
  StartProgram();
  bool progressGone = false;
  // Set up before the send, because the alert comes up during SendCommand. The callback looks for
  // the progress window while the alert is open; a check after the send could not tell which of
  // the two went first.
  user.WhileNextModalIsOpen([&](ScriptedUser&) { progressGone = ProgressWindow() == nullptr; });
  const OSErr result = SendCommand(GetParam().viaSerial, path);
  EXPECT_EQ(result, noErr);
  EXPECT_TRUE(FailureAlerts().empty());
  // An empty file counts as success: the command returns noErr and the one alert shown is a
  // notice, not a failure alert.
  ASSERT_EQ(user.alertsShown().size(), 1u);
  // The escapes are curly quotes in UTF-8. The literal is split after \x9C because the "e" of
  // "empty" is a hex digit and would be read as part of the escape.
  EXPECT_EQ(user.alertsShown()[0].lines, std::vector<std::string>{"File \xE2\x80\x9C"
                                                                  "empty.plt\xE2\x80\x9D is empty: nothing was sent."});
  EXPECT_TRUE(progressGone);
  EXPECT_TRUE(cutter.Bytes().empty());
  EXPECT_TRUE(port->ReceiveAvailable().empty());
}

INSTANTIATE_TEST_SUITE_P(Jobs, EmptyFileTest, ::testing::Values(EmptyCase{"USB", false}, EmptyCase{"Serial", true}),
                         [](const auto& info) { return std::string(info.param.name); });

class LastFolderTest : public SendFixture {
 protected:
  LastFolderTest() : cutter(usb.Add(support::RolandCutter())) {}

  // The cancel has to be queued before DoChooseFile, which runs the chooser to its end. Cancelling
  // chooses no file, so asking does not itself change the folder that the next chooser starts in.
  std::string StartFolderOfNextChooser() {
    user.CancelChooser();
    FSRef ref;
    EXPECT_EQ(app->DoChooseFile(&ref), userCanceledErr);
    return user.screen().choosersShown().back().startFolder;
  }

  support::EmulatedUsb usb;
  support::EmulatedCutter& cutter;
};

TEST_F(LastFolderTest, TheChooserOpensInTheFolderOfTheLastFileSent) {
  // TMPDIR must be set. The folder has to match the "jobs/" part of the path given to
  // WriteJobFile, and it is created first so that the file can be written there.
  const std::string folder = std::string(std::getenv("TMPDIR")) + "/jobs";
  std::filesystem::create_directories(folder);
  const std::string path = WriteJobFile("jobs/cut.plt", JobBytes(300));
  StartProgram();
  // Nothing sent yet: the chooser's own start.
  EXPECT_EQ(StartFolderOfNextChooser(), "");

  EXPECT_EQ(SendCommand(false, path), noErr);
  EXPECT_EQ(StartFolderOfNextChooser(), folder);

  // Kept for the next start; a folder that has gone is not offered.
  program.Restart();
  StartProgram();
  // Nothing has been sent since the restart, so the folder can only come from what the earlier run
  // stored.
  EXPECT_EQ(StartFolderOfNextChooser(), folder);
  std::filesystem::remove_all(folder);
  // With the folder deleted, the answer is the same empty start as before the first send.
  EXPECT_EQ(StartFolderOfNextChooser(), "");
}

}  // namespace
}  // namespace plotfeed::testing
