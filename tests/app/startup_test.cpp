// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up: the state, the menu bar and the two list menus.
#include "program.h"

#include "JobWords.h"
#include "Menus.h"
#include "USBTypes.h"
#include "emulated_serial.h"
#include "emulated_usb.h"
#include "toolbox/resources.h"
#include "toolbox/testing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace plotfeed::testing {
namespace {

// Checks the program's state and menus after start-up: with no devices, with port and USB lists
// put in by hand, and with lists found by discovery on emulated hardware. In the hand-made cases
// Port and Device build records, the test stores them in the app's list handles, and the Install
// functions turn them into menu items and set the current index. Results come from the user
// object's item texts or from the menu bar kept by Run, so tests that read LastShown call Run
// first. List indexes count from 0, with -1 for no choice, while menu items count from 1.
bool operator==(const SerialPortInfoRecord& a, const SerialPortInfoRecord& b) {
  return a.handshake == b.handshake && a.baudRate == b.baudRate && a.dataBits == b.dataBits && a.parity == b.parity &&
         a.stopBits == b.stopBits;
}

// Fills both name forms of a port record: ttyName holds a length byte and then the characters,
// calloutPath is a NUL-terminated path. For "ttyS1" that is a length of 5 and 11 bytes of
// "/dev/ttyS1" with its NUL. Neither copy is cut to the field, so names passed in must fit both.
SerialPortNameRecord Port(const std::string& name) {
  SerialPortNameRecord port{};
  port.ttyName[0] = static_cast<unsigned char>(name.size());
  std::memcpy(port.ttyName + 1, name.data(), name.size());
  std::string path = "/dev/" + name;
  std::memcpy(port.calloutPath, path.c_str(), path.size() + 1);
  return port;
}

// The record starts zeroed, so a name shorter than the field ends in a NUL without one being
// copied. A longer name is cut to the field and then has no NUL.
USBDeviceInfoRecord Device(UInt16 vendor, UInt16 product, const std::string& name) {
  USBDeviceInfoRecord device{};
  device.interfaceClass = 7;
  device.vendorID = vendor;
  device.productID = product;
  std::memcpy(device.deviceName, name.data(), std::min(name.size(), sizeof(device.deviceName)));
  return device;
}

TEST(ProgramStartUp, NoDevicesGivesDefaultsEmptyListsAndDisabledSendItems) {
  Program program;
  SimpleApp& app = program.app();
  EXPECT_FALSE(app.quitRequested);
  // The record is written by position: handshake, baud, data bits, parity, stop bits. The extra
  // parentheses keep the preprocessor from taking the commas inside the braces as separate macro
  // arguments.
  EXPECT_TRUE((app.serialSettings == SerialPortInfoRecord{kHardwareHandshakeItem, kDefaultBaudItem, kEightDataBitsItem,
                                                          kNoParityItem, kOneStopBitItem}));
  EXPECT_EQ(app.serialPorts, nullptr);
  EXPECT_EQ(app.usbDevices, nullptr);
  EXPECT_EQ(app.currentSerialPort, -1);
  EXPECT_EQ(app.currentUSBDevice, -1);

  // One click makes the program show its menus, which gives LastShown something to return.
  ASSERT_TRUE(program.Run({Click(kSendMenuID)}));
  const MenuBarModel& shown = program.LastShown();
  std::vector<short> barIDs;
  for (const auto& menu : shown.bar) barIDs.push_back(menu.id);
  // Comparing the whole vector fixes the order of the menus on the bar as well as their presence.
  EXPECT_EQ(barIDs, (std::vector<short>{1, 128, 129, 130, 131}));
  // Relies on the handshake to stop-bits menu IDs being consecutive. The streamed id tells which
  // menu is missing when this fails.
  for (short id = kHandshakeMenuID; id <= kStopBitsMenuID; ++id) EXPECT_NE(FindMenu(shown, id), nullptr) << id;

  EXPECT_FALSE(Enabled(shown, kSendMenuID, kSendSerialItem));
  EXPECT_FALSE(Enabled(shown, kSendMenuID, kSendUSBItem));
  // RTS/CTS, 9600, no parity, 8 data bits, one stop bit.
  EXPECT_EQ(Checked(shown, kHandshakeMenuID), std::vector<short>{1});
  // Checked gives the list of marked items, so equality with a one-element vector also proves that
  // no second item is marked.
  EXPECT_EQ(Checked(shown, kBaudRateMenuID), std::vector<short>{kDefaultBaudItem});
  EXPECT_EQ(program.user().ItemText(kBaudRateMenuID, kDefaultBaudItem), "9600");
  EXPECT_EQ(Checked(shown, kParityMenuID), std::vector<short>{1});
  // The 4 is the item's place in the menu, not a number of bits: the fourth item is the one for 8
  // data bits.
  EXPECT_EQ(Checked(shown, kDataBitsMenuID), std::vector<short>{4});
  EXPECT_EQ(Checked(shown, kStopBitsMenuID), std::vector<short>{1});
  EXPECT_TRUE(FindMenu(shown, kSerialPortMenuID)->items.empty());
  EXPECT_TRUE(FindMenu(shown, kUSBDeviceMenuID)->items.empty());
}

// Names are set literally: ';' and '(' would otherwise split or disable items.
TEST(ProgramStartUp, SerialPortsBecomeItemsInOrderWithTheirNamesUnchanged) {
  Program program(false);
  program.app().InitializeApp();
  SimpleApp& app = program.app();
  app.serialPorts =
      MakeList<SerialPortNameRecord>({Port("ttyUSB0"), Port("port;two"), Port("adapter(3"), Port("ttyS1")});
  app.InstallSerialPortMenu(4);

  EXPECT_EQ(program.user().ItemTexts(kSerialPortMenuID),
            (std::vector<std::string>{"ttyUSB0", "port;two", "adapter(3", "ttyS1"}));
  for (short item = 1; item <= 4; ++item) EXPECT_TRUE(program.user().ItemEnabled(kSerialPortMenuID, item));
  EXPECT_EQ(app.currentSerialPort, 0);

  // Item 3 chosen: index 2, and only item 3 carries the mark next time.
  program.user().ChooseMenuItem(kSerialPortMenuID, 3).DismissMenu();
  // The first click takes the queued choice of item 3 and the second is dismissed. The marks
  // belong to the moment a menu is tracked, so the first tracking still shows item 1 for index 0,
  // and the second shows item 3 for the new index 2.
  ASSERT_TRUE(program.Run({Click(kSerialPortMenuID), Click(kSerialPortMenuID)}));
  EXPECT_EQ(Checked(program.user().menusTracked().front(), kSerialPortMenuID), std::vector<short>{1});
  EXPECT_EQ(app.currentSerialPort, 2);
  EXPECT_EQ(Checked(program.LastShown(), kSerialPortMenuID), std::vector<short>{3});
  EXPECT_TRUE(Enabled(program.LastShown(), kSendMenuID, kSendSerialItem));
}

// The count decides, not the list: one port is in the handle, but a count of 0 must free it, null
// the pointer and leave the menu empty.
TEST(ProgramStartUp, NoSerialPortCountDisposesTheListAndChoosesNothing) {
  Program program;
  SimpleApp& app = program.app();
  app.serialPorts = MakeList<SerialPortNameRecord>({Port("ttyUSB0")});
  app.InstallSerialPortMenu(0);
  EXPECT_EQ(app.serialPorts, nullptr);
  EXPECT_EQ(app.currentSerialPort, -1);
  EXPECT_TRUE(program.user().ItemTexts(kSerialPortMenuID).empty());
}

// A count larger than the list is held to the list: no read past its end.
TEST(ProgramStartUp, SerialCountAboveTheListShowsOnlyTheEntriesThere) {
  Program program;
  SimpleApp& app = program.app();
  app.serialPorts = MakeList<SerialPortNameRecord>({Port("ttyUSB0"), Port("ttyUSB1")});
  app.InstallSerialPortMenu(5);
  EXPECT_EQ(program.user().ItemTexts(kSerialPortMenuID), (std::vector<std::string>{"ttyUSB0", "ttyUSB1"}));
  EXPECT_EQ(app.currentSerialPort, 0);
}

// One row is a device record and the menu text it must give; `what` only names the row in a
// failure message.
struct LabelCase {
  const char* what;
  USBDeviceInfoRecord device;
  std::string label;
};

TEST(ProgramStartUp, USBDevicesAreLabelledByVendorAndRegistryName) {
  const std::string longName(127, 'n');
  USBDeviceInfoRecord unterminated = Device(2933, 0x0302, "");
  // Every byte of the field is filled, so no NUL ends the name. The expected label still stops at
  // 127 characters.
  std::memset(unterminated.deviceName, 'x', sizeof(unterminated.deviceName));
  // A label is the vendor's text, then "-" and the device name if there is one. Vendor 2933 is
  // 0x0B75, so "GX-24" gives "Roland-GX-24" and an empty name gives plain "Roland". The row with
  // 0x0B76 is one above that and must fall to "Unknown Device".
  const LabelCase cases[] = {
      {"Roland, no name", Device(2933, 0x0302, ""), "Roland"},
      {"Roland, named", Device(2933, 0x0302, "CAMM-1 Servo"), "Roland-CAMM-1 Servo"},
      {"Roland, product plays no part", Device(2933, 0x9999, "GX-24"), "Roland-GX-24"},
      {"Summa, named", Device(2463, 0x0100, "Summa D60"), "Summa Cut-Summa D60"},
      {"Summa, no name", Device(2463, 0x0100, ""), "Summa Cut"},
      {"other vendor, no name", Device(0x1234, 0x0302, ""), "Unknown Device"},
      {"other vendor, named", Device(0x0B76, 0x0302, "Cutter; (B)"), "Unknown Device-Cutter; (B)"},
      {"longest name", Device(0x1234, 1, longName), "Unknown Device-" + longName},
      {"name without its NUL", unterminated, "Roland-" + std::string(127, 'x')},
  };
  std::vector<USBDeviceInfoRecord> records;
  // Records go in table order, so text i below can be checked against row i.
  for (const auto& c : cases) records.push_back(c.device);

  Program program;
  SimpleApp& app = program.app();
  app.usbDevices = MakeList(records);
  app.InstallUSBDeviceMenu(SInt16(records.size()));

  const auto texts = program.user().ItemTexts(kUSBDeviceMenuID);
  // Fatal on purpose: the loop below indexes the table by the number of texts, so the two sizes
  // must agree first.
  ASSERT_EQ(texts.size(), std::size(cases));
  for (size_t i = 0; i < texts.size(); ++i) EXPECT_EQ(texts[i], cases[i].label) << cases[i].what;
  EXPECT_EQ(app.currentUSBDevice, 0);
}

// Without its menu a list stays where it is, and nothing is chosen.
TEST(ProgramStartUp, MissingListMenusKeepTheListsAndChooseNothing) {
  // Works on a copy of the current resources and removes the two menus in both places that mention
  // them, the menu list and the bars' ID lists. It has to be installed before Program is built, or
  // start-up would still find the menus.
  platform::resources::ResourceSet resources = platform::resources::Current();
  std::erase_if(resources.menus, [](const auto& m) { return m.id == kSerialPortMenuID || m.id == kUSBDeviceMenuID; });
  for (auto& bar : resources.menuBars)
    std::erase_if(bar.menus, [](short id) { return id == kSerialPortMenuID || id == kUSBDeviceMenuID; });
  platform::testing::InstallResources(std::move(resources));

  Program program;
  SimpleApp& app = program.app();
  // Proves the removal took effect; with the menu present the lines below would exercise the
  // ordinary path instead.
  ASSERT_EQ(GetMenuHandle(kSerialPortMenuID), nullptr);
  app.serialPorts = MakeList<SerialPortNameRecord>({Port("ttyUSB0")});
  app.InstallSerialPortMenu(1);
  app.usbDevices = MakeList<USBDeviceInfoRecord>({Device(2933, 0x0302, "")});
  app.InstallUSBDeviceMenu(1);
  // Unlike a count of 0, a missing menu leaves the handles alone.
  EXPECT_NE(app.serialPorts, nullptr);
  EXPECT_NE(app.usbDevices, nullptr);
  EXPECT_EQ(app.currentSerialPort, -1);
  EXPECT_EQ(app.currentUSBDevice, -1);

  // The rest of the program still works without them.
  program.user().ChooseMenuItem(kDataBitsMenuID, 2);
  ASSERT_TRUE(program.Run({Click(kSettingsMenuID)}));
  EXPECT_EQ(app.serialSettings.dataBits, 2);
}

// Real discovery against emulated cutters: the label comes from the
// device's product string, and a device without one shows the vendor alone.
TEST(ProgramStartUp, AttachedCuttersAppearInTheDeviceMenu) {
  // The devices are attached before Program is built because discovery runs during its start-up.
  support::EmulatedUsb usb;
  support::UsbDeviceModel roland = support::RolandCutter();
  roland.productName = std::nullopt;
  support::UsbDeviceModel summa = support::SummaCutter();
  summa.productName = "S One D60; (2)";
  usb.Add(roland);
  usb.Add(summa);

  Program program;
  EXPECT_EQ(program.user().ItemTexts(kUSBDeviceMenuID),
            (std::vector<std::string>{"Roland", "Summa Cut-S One D60; (2)"}));
  EXPECT_EQ(program.app().currentUSBDevice, 0);
  ASSERT_TRUE(program.Run({Click(kSendMenuID)}));
  EXPECT_EQ(Checked(program.LastShown(), kUSBDeviceMenuID), std::vector<short>{1});
  // Each Send item follows its own list: a cutter enables the USB one, while the serial one stays
  // disabled without a port.
  EXPECT_TRUE(Enabled(program.LastShown(), kSendMenuID, kSendUSBItem));
  EXPECT_FALSE(Enabled(program.LastShown(), kSendMenuID, kSendSerialItem));
}

// A cutter's product string and serial number are its own: a TAB would
// push the rest of the item into its shortcut column, a bidirectional
// override would reverse it. The menu shows them written out.
TEST(ProgramStartUp, ACuttersOwnStringsAreWrittenOutInTheDeviceMenu) {
  support::EmulatedUsb usb;
  support::UsbDeviceModel first = support::RolandCutter();
  first.productName = "GS\t24\xC2\x9B";
  first.serialNumber =
      "R\xE2\x80\xAE"
      "01";
  support::UsbDeviceModel second = first;
  second.serialNumber = "R-\xC3\xB6";
  usb.Add(first);
  usb.Add(second);

  Program program;
  EXPECT_EQ(program.user().ItemTexts(kUSBDeviceMenuID),
            (std::vector<std::string>{"Roland-GS\\x0924\\u009B (serial number R\\u202E01)",
                                      "Roland-GS\\x0924\\u009B (serial number R-\xC3\xB6)"}));
}

// Real discovery against emulated ports: menu item n shows list entry n-1,
// odd characters in a kernel name included, and a placeholder UART is left out.
TEST(ProgramStartUp, SerialPortsFoundAppearInThePortMenu) {
  support::EmulatedSerialPort usbSerial(support::SerialPortKind::kUsbSerial, "ttyUSB0");
  support::EmulatedSerialPort acm(support::SerialPortKind::kCdcAcm, "ttyACM;(1");
  support::EmulatedSerialPort placeholder(support::SerialPortKind::kPlaceholderUart, "ttyS7");

  Program program;
  SimpleApp& app = program.app();
  ASSERT_NE(app.serialPorts, nullptr);
  // The list stores no count, so it is worked out as the handle's size in bytes divided by the
  // record size. Three ports are emulated and two entries remain, without the placeholder.
  const Size entries = GetHandleSize(app.serialPorts) / Size(sizeof(SerialPortNameRecord));
  ASSERT_EQ(entries, 2);
  std::vector<std::string> names;
  for (Size i = 0; i < entries; ++i) {
    const auto& port = reinterpret_cast<const SerialPortNameRecord*>(*app.serialPorts)[i];
    // The length byte bounds the name, which is not read as a C string.
    names.emplace_back(reinterpret_cast<const char*>(port.ttyName + 1), port.ttyName[0]);
  }
  // The expected texts are taken from the list itself, so the test holds whatever order discovery
  // returns the ports in.
  EXPECT_EQ(program.user().ItemTexts(kSerialPortMenuID), names);
  EXPECT_NE(std::find(names.begin(), names.end(), "ttyACM;(1"), names.end());
  EXPECT_EQ(app.currentSerialPort, 0);
  ASSERT_TRUE(program.Run({Click(kSendMenuID)}));
  EXPECT_EQ(Checked(program.LastShown(), kSerialPortMenuID), std::vector<short>{1});
  EXPECT_TRUE(Enabled(program.LastShown(), kSendMenuID, kSendSerialItem));
}

// A port's name is not ours (the kernel's, or the saved settings'): a
// control character would break the item, a bidirectional override would
// reverse it. The item writes them out; the list entry, which opens
// the port and is saved, keeps the name as it is.
TEST(ProgramStartUp, ControlsAndOverridesInAPortNameAreWrittenOutInItsItemOnly) {
  const std::string odd =
      "ttyUSB\x1B[2J\x7F"
      "9";
  support::EmulatedSerialPort port(support::SerialPortKind::kUsbSerial, odd);

  Program program;
  SimpleApp& app = program.app();
  ASSERT_NE(app.serialPorts, nullptr);
  ASSERT_EQ(GetHandleSize(app.serialPorts), Size(sizeof(SerialPortNameRecord)));
  const auto& entry = *reinterpret_cast<const SerialPortNameRecord*>(*app.serialPorts);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(entry.ttyName + 1), entry.ttyName[0]), odd);
  EXPECT_EQ(std::string(entry.calloutPath), "/dev/" + odd);
  EXPECT_EQ(program.user().ItemTexts(kSerialPortMenuID), std::vector<std::string>{"ttyUSB\\x1B[2J\\x7F9"});
  // The progress dialog, the alerts and the outcome name it as its item does.
  char where[300];
  NameJobDevice(app, true, where, sizeof where);
  EXPECT_STREQ(where, "Serial port ttyUSB\\x1B[2J\\x7F9");

  // A chosen port that is not attached, named by the saved settings, gets
  // its item the same way.
  app.ListAbsentSerialPort(
      Port("gone\t\xE2\x80\xAE"
           "1"));
  EXPECT_EQ(program.user().ItemTexts(kSerialPortMenuID),
            (std::vector<std::string>{"ttyUSB\\x1B[2J\\x7F9", "gone\\x09\\u202E1"}));
}

}  // namespace
}  // namespace plotfeed::testing
