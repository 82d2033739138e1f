// SPDX-License-Identifier: GPL-3.0-or-later
// What the failure alert says for each kind of result code.
#include "Files.h"
#include "IOReturn.h"
#include "SendFailureAlert.h"
#include "SimpleApp.h"
#include "running_program.h"
#include "scripted_user.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <cerrno>
#include <string>

namespace {

std::string Describe(SInt32 code, const char* where, SendFailureSubject subject = kSendFailureDevice) {
  Str255 text;
  DescribeSendFailure(code, where, text, subject);
  return std::string(reinterpret_cast<const char*>(text + 1), text[0]);
}

const std::string kSeePermissions =
    " See PERMISSIONS in \xE2\x80\x9Cman plotfeed\xE2\x80\x9D or /usr/share/doc/plotfeed/README.md.";

TEST(SendFailureText, NamesWhereAndWhyForEachKindOfCode) {
  struct Case {
    SInt32 code;
    const char* where;
    std::string text;
    SendFailureSubject subject = kSendFailureDevice;
  };
  const Case cases[] = {
      // errno values, as the serial connection returns them
      {ENOENT, "Serial port ttyUSB0", "Serial port ttyUSB0: No such file or directory."},
      {EIO, "Serial port ttyUSB0", "Serial port ttyUSB0: Input/output error."},
      {EACCES, "Serial port ttyUSB0", "Serial port ttyUSB0: Permission denied." + kSeePermissions},
      {EPERM, "Serial port ttyS4", "Serial port ttyS4: Operation not permitted." + kSeePermissions},
      // IOReturn codes, from the USB connection and the serial drain time-out
      {kIOReturnNoDevice, "USB cutter Roland", "USB cutter Roland: no such device."},
      // why an open failed, in the user's words
      {kIOReturnNotPrivileged, "USB cutter Roland", "USB cutter Roland: permission denied." + kSeePermissions},
      {kIOReturnExclusiveAccess, "USB cutter Roland", "USB cutter Roland is in use by another program."},
      {kIOReturnExclusiveAccess, nullptr, "The device is in use by another program."},
      {kIOReturnTimeout, "Serial port ttyUSB0", "Serial port ttyUSB0: I-O Timeout."},
      {EBUSY, "Serial port ttyUSB0", "Serial port ttyUSB0 is in use by another program."},
      {kSerialDrainTimedOutErr, "Serial port ttyUSB0",
       "Serial port ttyUSB0: the last bytes did not leave the port within 30 seconds."},
      {kIOReturnDeviceError, "USB cutter Roland", "USB cutter Roland: the device is not working properly!"},
      // 704 is the low half of kIOReturnNoDevice: as an errno it is no USB text
      {704, "Serial port ttyUSB0", "Serial port ttyUSB0: Unknown error 704."},
      // Mac OS codes of the file and memory calls
      // a file that cannot be read gets no hint about device permissions
      {permErr, "File \xE2\x80\x9Csecret.plt\xE2\x80\x9D",
       "File \xE2\x80\x9Csecret.plt\xE2\x80\x9D: permission denied.", kSendFailureFile},
      {EACCES, "File \xE2\x80\x9Csecret.plt\xE2\x80\x9D", "File \xE2\x80\x9Csecret.plt\xE2\x80\x9D: Permission denied.",
       kSendFailureFile},
      {fsDataTooBigErr,
       "File \xE2\x80\x9C"
       "big.plt\xE2\x80\x9D",
       "File \xE2\x80\x9C"
       "big.plt\xE2\x80\x9D: the file is 2 GB or larger, more than Plotfeed can send."},
      {memFullErr, "The file", "The file: there is not enough memory to hold the whole file.", kSendFailureFile},
      // a job that could not start on its port or cutter
      {memFullErr, "Serial port ttyUSB0", "Serial port ttyUSB0: there is not enough memory to send the file."},
      {resNotFound, "USB cutter Roland",
       "USB cutter Roland: the progress dialog could not be made (a fault in Plotfeed)."},
      // the chosen one, remembered while it is unplugged
      {kIOReturnNotAttached, "USB cutter Roland-B", "USB cutter Roland-B is not attached."},
      {notAFileErr,
       "File \xE2\x80\x9C"
       "dev\xE2\x80\x9D",
       "File \xE2\x80\x9C"
       "dev\xE2\x80\x9D: this is a folder or a device, not a file."},
      {fnOpnErr, "Serial port ttyUSB0", "Serial port ttyUSB0: the connection is not open."},
      {-9999, "USB cutter Summa Cut", "USB cutter Summa Cut: error -9999."},
      // no name for the place: the reason alone
      {eofErr, nullptr, "the file became shorter while it was read."},
      {eofErr, "", "the file became shorter while it was read."},
  };
  for (const Case& c : cases) EXPECT_EQ(Describe(c.code, c.where, c.subject), c.text) << "code " << c.code;
}

// A name too long for the line loses its middle, never the reason; the cuts
// fall between characters.
TEST(SendFailureText, ALongNameGivesWayToTheReason) {
  const std::string kEllipsis = "\xE2\x80\xA6";
  std::string twoByteName;
  for (int i = 0; i < 200; ++i) twoByteName += "\xC3\xBC";  // 400 bytes of "ü"
  struct Case {
    const char* name;
    SInt32 code;
    std::string where;
    std::string reason;
  };
  const Case cases[] = {
      {"file name of 230 characters", notAFileErr,
       "File \xE2\x80\x9C" + std::string(115, 'a') + std::string(115, 'z') + "\xE2\x80\x9D",
       "this is a folder or a device, not a file."},
      {"two-byte characters with the permission hint", permErr, twoByteName, "permission denied." + kSeePermissions},
      {"three-byte characters", EIO,
       [] {
         std::string s;
         for (int i = 0; i < 120; ++i) s += "\xE2\x82\xAC";  // "€"
         return s;
       }(),
       "Input/output error."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string text = Describe(c.code, c.where.c_str());
    ASSERT_LE(text.size(), 255u);
    const std::string tail = ": " + c.reason;
    ASSERT_GE(text.size(), tail.size());
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail) << text;
    const std::string name = text.substr(0, text.size() - tail.size());
    const size_t cut = name.find(kEllipsis);
    ASSERT_NE(cut, std::string::npos) << name;
    const std::string head = name.substr(0, cut), end = name.substr(cut + kEllipsis.size());
    EXPECT_EQ(c.where.substr(0, head.size()), head);
    EXPECT_EQ(c.where.substr(c.where.size() - end.size()), end);
    // Both halves are kept, in about equal parts, and nothing is lost to the cut
    // but what the line had no room for.
    EXPECT_GT(head.size(), 60u);
    EXPECT_GT(end.size(), 60u);
    EXPECT_GE(text.size(), 255u - 3);
  }
}

// A name that fits is kept whole, however close it comes to the limit.
TEST(SendFailureText, ANameThatFitsIsKeptWhole) {
  const std::string reason = ": Input/output error.";
  const std::string where(255 - reason.size(), 'n');
  EXPECT_EQ(Describe(EIO, where.c_str()), where + reason);
  const std::string longer = where + "n";
  const std::string text = Describe(EIO, longer.c_str());
  EXPECT_EQ(text.size(), 255u);
  EXPECT_NE(text.find("\xE2\x80\xA6"), std::string::npos);
}

TEST(SendFailureAlert, ShowsAlert130WithTheLine) {
  plotfeed::testing::ScriptedUser user;
  ShowSendFailure(kIOReturnNoDevice, "USB cutter Roland");
  ASSERT_EQ(user.alertsShown().size(), 1u);
  const auto& alert = user.alertsShown()[0];
  EXPECT_EQ(alert.kind, platform::screen::AlertKind::kStop);
  ASSERT_EQ(alert.lines.size(), 2u);
  EXPECT_EQ(alert.lines[0], "The file could not be sent.");
  EXPECT_EQ(alert.lines[1], "USB cutter Roland: no such device.");
}

// A quit that came while the command ran, served by a wait that takes no
// events (the serial close's pause, the USB job's key poll): the session
// ending leaves the alert unshown, a quit of the user's does not.
TEST(SendFailureAlert, IsNotShownOnceTheSessionIsEnding) {
  struct Case {
    const char* name;
    bool signal;
    size_t alerts;
  };
  const Case cases[] = {{"Sigterm", true, 0}, {"CtrlQ", false, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    plotfeed::testing::ScriptedUser user;
    // Only the Apple event handlers of the start-up: the alert is looked at
    // on its own, with no menus and no devices.
    plotfeed::testing::RunningProgram program(false);
    SimpleApp& app = program.app();
    app.InstallAppleEventHandlers();
    if (c.signal)
      ASSERT_EQ(raise(SIGTERM), 0);
    else
      user.PressCommandKey('q');
    EventRecord event;
    EventAvail(everyEvent, &event);
    ShowSendFailure(EIO, "Serial port ttyUSB0");
    EXPECT_EQ(user.alertsShown().size(), c.alerts);
    EXPECT_EQ(app.sessionEnding, c.signal);
    EXPECT_TRUE(app.quitRequested);
  }
}

}  // namespace
