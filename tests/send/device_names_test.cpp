// SPDX-License-Identifier: GPL-3.0-or-later
// What a cutter calls itself reaches the menu and the failure alert as text:
// markup stays literal, a control character (C0, DEL, C1, a bidirectional
// override) is written out as \xHH or \uHHHH, and a long name is cut
// between characters.
#include "send_fixture.h"

#include "emulated_usb.h"

#include <gtest/gtest.h>

#include <ostream>

namespace plotfeed::testing {
namespace {

using support::UsbFault;

struct NameCase {
  const char* name;
  std::string product;  // the device's product string
  std::string shown;    // the name as the menu shows it after "Roland-"
};
void PrintTo(const NameCase& c, std::ostream* os) { *os << c.name; }

std::string Repeat(const std::string& text, int times) {
  std::string all;
  for (int i = 0; i < times; ++i) all += text;
  return all;
}

class DeviceNameTest : public SendFixture, public ::testing::WithParamInterface<NameCase> {
 protected:
  DeviceNameTest() : cutter(usb.Add(Model())) {}

  static support::UsbDeviceModel Model() {
    support::UsbDeviceModel model = support::RolandCutter();
    model.productName = GetParam().product;
    return model;
  }

  support::EmulatedUsb usb;
  support::EmulatedCutter& cutter;
};

TEST_P(DeviceNameTest, TheMenuAndTheAlertShowTheNameAsText) {
  const std::string label = "Roland-" + GetParam().shown;
  const std::string path = WriteJobFile("job.plt", JobBytes(1000));
  StartProgram();
  ASSERT_EQ(app->currentUSBDevice, 0);
  EXPECT_EQ(user.ItemText(kUSBDeviceMenuID, 1), label);

  cutter.ArmFault(UsbFault::kStall);
  SendThroughMenu(kSendUSBItem, path);
  const auto failures = FailureAlerts();
  ASSERT_EQ(failures.size(), 1u);
  ASSERT_GE(failures[0].lines.size(), 2u);
  EXPECT_EQ(failures[0].lines[1].rfind("USB cutter " + label + ": ", 0), 0u) << failures[0].lines[1];
}

INSTANTIATE_TEST_SUITE_P(Names, DeviceNameTest,
                         ::testing::Values(NameCase{"MarkupAndTab",
                                                    "<h1>Big</h1>\t<a href=\"https://example.com\">link</a> & co",
                                                    "<h1>Big</h1>\\x09<a href=\"https://example.com\">link</a> & co"},
                                           NameCase{"ControlCharacters",
                                                    "Cut\x01ter\x7F"
                                                    "2\x1B"
                                                    "!",
                                                    "Cut\\x01ter\\x7F2\\x1B!"},
                                           NameCase{"C1AndBidiControls",
                                                    "GS\xC2\x9B"
                                                    "2J\xE2\x80\xAE"
                                                    "42",
                                                    "GS\\u009B2J\\u202E42"},
                                           // 300 bytes of three-byte characters: the registry name keeps 42 of
                                           // them (126 bytes), not 42 and a third.
                                           NameCase{"LongNameOfThreeByteCharacters", Repeat("\xE2\x82\xAC", 100),
                                                    Repeat("\xE2\x82\xAC", 42)}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace plotfeed::testing
