// SPDX-License-Identifier: GPL-3.0-or-later
// The line options by name map to the window's settings items.
#include "LineSettings.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Feeds option names and values as text to SetLineOption and checks the item number that lands in
// a SerialPortInfoRecord. Each option is tried on a fresh copy of kDefaultLineSettings, so one
// cannot hide the effect of another. Refused input must give an error text and leave the record as
// it was, and the defaults are checked in both their query form and their readable form.
TEST(LineSettings, EachOfTheWindowsRatesIsItsItem) {
  const char* rates[] = {"50",    "75",    "110",   "134",   "150",   "200",    "300",
                         "600",   "1200",  "1800",  "2400",  "4800",  "9600",   "14400",
                         "19200", "28800", "38400", "57600", "76800", "115200", "230400"};
  // Items count from 1 and the array from 0, so the order of rates is the mapping itself: "9600"
  // at index 12 must give item 13. A rate put in the middle would shift the items of those after
  // it.
  for (int item = 1; item <= 21; ++item) {
    SerialPortInfoRecord line = send::kDefaultLineSettings;
    std::string error;
    ASSERT_TRUE(send::SetLineOption(line, "baud", rates[item - 1], error)) << error;
    EXPECT_EQ(line.baudRate, item) << rates[item - 1];
  }
}

struct OptionCase {
  const char* name;
  const char* value;
  // Pointer to member, so that one test body can read whichever field the row's option should set.
  SInt8 SerialPortInfoRecord::*field;
  SInt8 item;
};

class LineOption : public testing::TestWithParam<OptionCase> {};

TEST_P(LineOption, SetsItsItem) {
  SerialPortInfoRecord line = send::kDefaultLineSettings;
  std::string error;
  ASSERT_TRUE(send::SetLineOption(line, GetParam().name, GetParam().value, error)) << error;
  EXPECT_EQ(line.*GetParam().field, GetParam().item);
}

INSTANTIATE_TEST_SUITE_P(Cases, LineOption,
                         testing::Values(OptionCase{"parity", "none", &SerialPortInfoRecord::parity, 1},
                                         OptionCase{"parity", "odd", &SerialPortInfoRecord::parity, 2},
                                         OptionCase{"parity", "even", &SerialPortInfoRecord::parity, 3},
                                         OptionCase{"data-bits", "5", &SerialPortInfoRecord::dataBits, 1},
                                         OptionCase{"data-bits", "7", &SerialPortInfoRecord::dataBits, 3},
                                         OptionCase{"data-bits", "8", &SerialPortInfoRecord::dataBits, 4},
                                         OptionCase{"stop-bits", "2", &SerialPortInfoRecord::stopBits, 2},
                                         OptionCase{"handshake", "rtscts", &SerialPortInfoRecord::handshake, 1},
                                         OptionCase{"handshake", "xonxoff", &SerialPortInfoRecord::handshake, 2},
                                         OptionCase{"handshake", "none", &SerialPortInfoRecord::handshake, 3}));

TEST(LineSettings, RefusesWhatTheWindowDoesNotOffer) {
  // Values are matched as offered, not by what they amount to: 0x2580 is 9600 in hexadecimal and
  // is still refused. The last pair has an unknown name rather than a bad value.
  const std::pair<const char*, const char*> refused[] = {
      {"baud", "9601"},   {"baud", ""},         {"baud", "0x2580"},      {"parity", "mark"},
      {"data-bits", "9"}, {"stop-bits", "1.5"}, {"handshake", "dtrdsr"}, {"flow", "none"}};
  for (const auto& [name, value] : refused) {
    SerialPortInfoRecord line = send::kDefaultLineSettings;
    std::string error;
    EXPECT_FALSE(send::SetLineOption(line, name, value, error)) << name << "=" << value;
    EXPECT_FALSE(error.empty());
    // Compares the whole record, so a refusal that touched some other field would show up too.
    EXPECT_EQ(std::memcmp(&line, &send::kDefaultLineSettings, sizeof line), 0) << "unchanged on refusal";
  }
}

TEST(LineSettings, DefaultsAreTheWindowsStartValues) {
  EXPECT_EQ(send::LineSettingsQuery(send::kDefaultLineSettings),
            "baud=9600&parity=none&data-bits=8&stop-bits=1&handshake=rtscts");
  EXPECT_EQ(send::DescribeLineSettings(send::kDefaultLineSettings),
            "9600 baud, 8 data bits, no parity, 1 stop bit, RTS/CTS");
}

}  // namespace
