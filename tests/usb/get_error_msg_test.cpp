// SPDX-License-Identifier: GPL-3.0-or-later
#include "GetErrorMsg.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>

namespace {

// Sub-code to text, as the program must give them.
const std::map<UInt32, std::string> kTexts = {
    {0x001, "should never be seen"},
    {0x2BC, "general error"},
    {0x2BD, "can't allocate memory"},
    {0x2BE, "resource shortage"},
    {0x2BF, "error during IPC"},
    {0x2C0, "no such device"},
    {0x2C1, "privilege violation"},
    {0x2C2, "invalid argument"},
    {0x2C3, "device read locked"},
    {0x2C4, "device write locked"},
    {0x2C5, "exclusive access and device already open"},
    {0x2C6, "sent-received messages had different msg_id"},
    {0x2C7, "unsupported function"},
    {0x2C8, "misc. VM failure"},
    {0x2C9, "internal error"},
    {0x2CA, "General I-O error"},
    {0x2CC, "can't acquire lock"},
    {0x2CD, "device not open"},
    {0x2CE, "read not supported"},
    {0x2CF, "write not supported"},
    {0x2D0, "alignment error"},
    {0x2D1, "Media Error"},
    {0x2D2, "device still open"},
    {0x2D3, "rld failure"},
    {0x2D4, "DMA failure"},
    {0x2D5, "Device Busy"},
    {0x2D6, "I-O Timeout"},
    {0x2D7, "device offline"},
    {0x2D8, "not ready"},
    {0x2D9, "device not attached"},
    {0x2DA, "no DMA channels left"},
    {0x2DB, "no space for data"},
    {0x2DD, "port already exists"},
    {0x2DE, "can't wire down physical memory"},
    {0x2DF, "no interrupt attached"},
    {0x2E0, "no DMA frames enqueued"},
    {0x2E1, "oversized msg received on interrupt port"},
    {0x2E2, "not permitted"},
    {0x2E3, "no power to device"},
    {0x2E4, "media not present"},
    {0x2E5, "media not formatted"},
    {0x2E6, "no such mode"},
    {0x2E7, "data underrun"},
    {0x2E8, "data overrun"},
    {0x2E9, "the device is not working properly!"},
    {0x2EA, "a completion routine is required"},
    {0x2EB, "operation aborted"},
    {0x2EC, "bus bandwidth would be exceeded"},
    {0x2ED, "device not responding"},
    {0x2EE, "isochronous I-O request for distant past!"},
    {0x2EF, "isochronous I-O request for distant future"},
    {0x2F0, "data was not found"},
};

// Returns the text for a code as a string. The conversion stops at the first null byte, so
// GetErrorMsg must write the terminator itself; without it the filler would show up in the result.
// The 64 bytes leave room for the longest text, which takes 44.
std::string TextOf(IOReturn code) {
  char buffer[64];
  std::memset(buffer, 'x', sizeof buffer);  // the text replaces what was there
  GetErrorMsg(code, buffer);
  return buffer;
}

// Every sub-code from 0 to past the last listed one: the listed ones give
// their text, the gaps (0x2CB, 0x2DC and the rest) the default.
TEST(GetErrorMsg, GivesEachCommonCodeItsTextAndEveryOtherTheDefault) {
  // Success is plain 0 and not a sub-code in the common family, so it is checked apart from the
  // loop and has no row in the table.
  EXPECT_EQ(TextOf(kIOReturnSuccess), "OK");
  // The last listed sub-code is 0x2F0, so the loop also covers the 16 values after it.
  for (UInt32 sub = 0x001; sub <= 0x300; ++sub) {
    auto found = kTexts.find(sub);
    EXPECT_EQ(TextOf(iokit_common_err(sub)), found == kTexts.end() ? "unknown error" : found->second)
        << std::hex << "sub-code 0x" << sub;
  }
  // The table has 52 rows: 0x001, and the 53 values from 0x2BC to 0x2F0 less the two gaps. This
  // catches a row lost from the table, which the loop alone would report as a wrong text.
  EXPECT_EQ(kTexts.size() + 1, 53u);  // the table as the program defines it, "OK" included
}

TEST(GetErrorMsg, ComparesTheWholeCode) {
  struct Case {
    IOReturn code;
    const char* why;
  };
  // The full code 0xE00002CD means "device not open". The bare 0x2CD and 0xE00042CD share its low
  // bits, so a comparison of those bits alone would wrongly give them that text.
  const Case cases[] = {
      {paramErr, "a negative Mac OS error"},
      {notOpenErr, "a negative Mac OS error"},
      {5, "a positive errno value"},
      {0x2CD, "a sub-code without the family bits"},
      {IOReturn(0xE00042CD), "another family's code ending in a listed sub-code"},
      {IOReturn(0xE00002CB), "the gap after General I-O error"},
  };
  for (const Case& c : cases) EXPECT_EQ(TextOf(c.code), "unknown error") << c.why;
}

TEST(GetErrorMsg, LongestTextFillsFortyFourBytes) {
  // Exactly the 43 characters and the terminator, with no room to spare.
  char buffer[44];
  GetErrorMsg(kIOReturnBadMessageID, buffer);
  // The length is given explicitly so that a missing terminator cannot make the comparison read
  // past the buffer; the terminator has its own check below.
  EXPECT_EQ(std::string(buffer, 43), "sent-received messages had different msg_id");
  EXPECT_EQ(buffer[43], '\0');
}

}  // namespace
