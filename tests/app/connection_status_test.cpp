// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's status text follows the chosen port, its line settings
// and the chosen cutter; empty device menus say why they are empty.
#include "program.h"

#include "Menus.h"
#include "emulated_serial.h"
#include "emulated_usb.h"
#include "screen/headless/headless_screen.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>

namespace plotfeed::testing {
namespace {

using support::EmulatedSerialPort;
using support::SerialPortKind;

// Each test starts a Program against emulated devices, or none, and compares the headless screen's
// whole status text with an expected string. The fixture plugs its devices in before the Program
// exists, so the start already finds them. The parameterized cases then queue one menu choice,
// click the title that leads to it and read the text within the same run.
constexpr const char* kNoPort = "No serial port found: connect the cutter's serial cable or USB serial adapter";
constexpr const char* kNoCutter = "No USB cutter found: switch it on and plug it in";

std::string Status(Program& program) { return program.user().screen().statusText(); }

TEST(ConnectionStatus, NothingFoundSaysWhatToDoAndTheMenusSayWhyTheyAreEmpty) {
  Program program;
  EXPECT_EQ(Status(program), std::string(kNoPort) + "\n" + kNoCutter);

  ASSERT_TRUE(program.Run({Click(kSerialPortMenuID)}));
  // One pull-down serves both menus, because the model the screen was last shown holds the whole
  // bar. The explanation travels in emptyText, apart from the items, so it never takes an item
  // number.
  for (auto [menuID, text] : {std::pair<short, const char*>{kSerialPortMenuID, "No serial port found"},
                              std::pair<short, const char*>{kUSBDeviceMenuID, "No cutter found"}}) {
    // The program's menu stays empty: the line is the screen's.
    EXPECT_EQ(CountMenuItems(GetMenuHandle(menuID)), 0) << menuID;
    const MenuModel* shown = FindMenu(program.LastShown(), menuID);
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->items.empty());
    EXPECT_EQ(shown->emptyText, text);
  }
}

// Test bodies create their Program after these members and destroy it before them, so the devices
// are present for its whole life.
class StatusWithDevices : public ::testing::Test {
 protected:
  StatusWithDevices()
      : first(std::make_unique<EmulatedSerialPort>(SerialPortKind::kUsbSerial, "ttyUSB0")),
        second(std::make_unique<EmulatedSerialPort>(SerialPortKind::kCdcAcm, "ttyACM0")) {
    usb.Add(support::RolandCutter());
  }

  support::EmulatedUsb usb;
  std::unique_ptr<EmulatedSerialPort> first;
  std::unique_ptr<EmulatedSerialPort> second;
};

TEST_F(StatusWithDevices, StartShowsTheFirstPortWithTheStartSettingsAndTheFirstCutter) {
  Program program;
  ASSERT_EQ(program.app().currentSerialPort, 0);
  // The port's label is read from the menu, so the test does not fix its wording. Menu items count
  // from 1 and currentSerialPort from 0: item 1 is index 0.
  const std::string port = program.user().ItemText(kSerialPortMenuID, 1);
  EXPECT_EQ(Status(program), "Serial port: " + port +
                                 " \u00b7 9600 baud, 8 data bits, no parity, 1 stop bit, RTS/CTS\n"
                                 "USB cutter: Roland-Test Cutter");
}

struct ChoiceCase {
  const char* name;
  short menu;
  short item;
  std::string serialLine;  // after "Serial port: <port> · "; empty: the second port's line
};
// GoogleTest finds this overload by argument-dependent lookup and prints the case's name in place
// of its raw bytes.
void PrintTo(const ChoiceCase& c, std::ostream* os) { *os << c.name; }

class StatusAfterChoice : public StatusWithDevices, public ::testing::WithParamInterface<ChoiceCase> {};

// Each choice shows at once: the status after the command, before any other
// menu is opened.
TEST_P(StatusAfterChoice, TheStatusFollowsAtOnce) {
  Program program;
  const ChoiceCase& c = GetParam();
  std::string port = program.user().ItemText(kSerialPortMenuID, 1);
  std::string line = c.serialLine;
  // A port choice changes the label and leaves the line settings alone, so SecondPort expects item
  // 2's label with the start settings. The other cases keep item 1's label and take their line
  // from the table.
  if (c.menu == kSerialPortMenuID) {
    port = program.user().ItemText(kSerialPortMenuID, c.item);
    line = "9600 baud, 8 data bits, no parity, 1 stop bit, RTS/CTS";
  }
  std::string afterChoice;
  program.user().ChooseMenuItem(c.menu, c.item);
  // The settings submenus are reached through the Settings title, so a choice in kBaudRateMenuID
  // needs a click on kSettingsMenuID. The serial port menu has a title of its own.
  const short title = c.menu >= kHandshakeMenuID ? short(kSettingsMenuID) : c.menu;
  ASSERT_TRUE(program.Run({Click(title), [&](ScriptedUser& user) { afterChoice = user.screen().statusText(); }}));
  EXPECT_EQ(afterChoice, "Serial port: " + port + " \u00b7 " + line + "\nUSB cutter: Roland-Test Cutter");
}

// Apart from SecondPort, each expected line differs from the start line in one part only, so a
// choice that disturbs a neighbouring setting fails as well.
INSTANTIATE_TEST_SUITE_P(
    Choices, StatusAfterChoice,
    ::testing::Values(
        ChoiceCase{"SecondPort", kSerialPortMenuID, 2, ""},
        ChoiceCase{"Rate38400", kBaudRateMenuID, 17, "38400 baud, 8 data bits, no parity, 1 stop bit, RTS/CTS"},
        ChoiceCase{"Rate230400", kBaudRateMenuID, 21, "230400 baud, 8 data bits, no parity, 1 stop bit, RTS/CTS"},
        ChoiceCase{"XonXoff", kHandshakeMenuID, 2, "9600 baud, 8 data bits, no parity, 1 stop bit, XON/XOFF"},
        ChoiceCase{"NoHandshake", kHandshakeMenuID, 3, "9600 baud, 8 data bits, no parity, 1 stop bit, no handshake"},
        ChoiceCase{"EvenParity", kParityMenuID, 3, "9600 baud, 8 data bits, even parity, 1 stop bit, RTS/CTS"},
        ChoiceCase{"OddParity", kParityMenuID, 2, "9600 baud, 8 data bits, odd parity, 1 stop bit, RTS/CTS"},
        ChoiceCase{"FiveDataBits", kDataBitsMenuID, 1, "9600 baud, 5 data bits, no parity, 1 stop bit, RTS/CTS"},
        ChoiceCase{"TwoStopBits", kStopBitsMenuID, 2, "9600 baud, 8 data bits, no parity, 2 stop bits, RTS/CTS"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace plotfeed::testing
