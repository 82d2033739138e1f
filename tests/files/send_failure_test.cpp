// What the failure alert says for each kind of result code.
#include "Files.h"
#include "IOReturn.h"
#include "SendFailure.h"
#include "scripted_user.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

namespace {

std::string Describe(SInt32 code, const char* where, SendFailureSubject subject = kSendFailureDevice) {
  Str255 text;
  DescribeSendFailure(code, where, text, subject);
  return std::string(reinterpret_cast<const char*>(text + 1), text[0]);
}

const std::string kSeePermissions = " See \xE2\x80\x9CPermissions\xE2\x80\x9D in Plotfeed's README.";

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
      {memFullErr, "The file", "The file: there is not enough memory to hold the whole file."},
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

TEST(SendFailureText, LongNameIsCutOnACharacterBoundary) {
  std::string where;
  for (int i = 0; i < 200; ++i) where += "\xC3\xBC";  // 400 bytes of two-byte characters
  std::string text = Describe(EIO, where.c_str());
  ASSERT_LE(text.size(), 255u);
  EXPECT_EQ(text.size() % 2, 0u) << "a character was split";
  EXPECT_EQ(text, where.substr(0, text.size()));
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

}  // namespace
