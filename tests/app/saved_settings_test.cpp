// SPDX-License-Identifier: GPL-3.0-or-later
// Settings kept between runs: chosen in one run, checked at the next start;
// a start with nothing saved, or with a damaged file, is the plain start.
#include "program.h"

#include "AppleEvents.h"
#include "Menus.h"
#include "emulated_serial.h"
#include "emulated_usb.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>

namespace plotfeed::testing {
namespace {

using support::EmulatedSerialPort;
using support::SerialPortKind;

// Settings are followed through the file at this path: tests write or read it directly, start one
// Program after another in the same process, and compare both the state held after construction
// and the marks in the menus. StartAndLook is the common way to do such a start. XDG_CONFIG_HOME
// must be set before any of this runs, since a std::string cannot be built from the null that
// getenv returns otherwise. The test with nothing saved also needs the plotfeed directory to be
// absent beforehand.
std::string SettingsPath() { return std::string(std::getenv("XDG_CONFIG_HOME")) + "/plotfeed/settings"; }

// The directory comes first because an ofstream does not create one and would fail silently. The
// temporary stream closes at the end of its statement, so the text is on file before a Program
// starts.
void WriteSettings(const std::string& text) {
  std::filesystem::create_directories(std::filesystem::path(SettingsPath()).parent_path());
  std::ofstream(SettingsPath(), std::ios::binary) << text;
}

// A file that is absent gives an empty string, so a search for an expected key fails and prints
// nothing after it.
std::string ReadSettings() {
  std::ifstream in(SettingsPath(), std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// A new process starts with the list menus empty; in this one they keep the
// items of the last start.
void EmptyListMenus() {
  // Deleting the last item and counting again runs until the menu is empty; a null handle is
  // skipped.
  for (short id : {kSerialPortMenuID, kUSBDeviceMenuID}) {
    MenuRef menu = GetMenuHandle(id);
    while (menu != nullptr && CountMenuItems(menu) > 0) DeleteMenuItem(menu, CountMenuItems(menu));
  }
}

// One type holds both the program's state and what the menus show, so the two compare directly.
// The first five fields are item numbers from 1, port and cutter are indices from 0. The braced
// values depend on the field order, with parity before dataBits.
struct Settings {
  SInt8 handshake, baudRate, parity, dataBits, stopBits;
  SInt16 port, cutter;
  friend bool operator==(const Settings&, const Settings&) = default;
  friend void PrintTo(const Settings& s, std::ostream* os) {
    *os << "{handshake " << int(s.handshake) << ", rate " << int(s.baudRate) << ", parity " << int(s.parity)
        << ", data " << int(s.dataBits) << ", stop " << int(s.stopBits) << ", port " << s.port << ", cutter "
        << s.cutter << "}";
  }
};

// Hardware handshake, 9600 baud (item 13), no parity, eight data bits (item 4), one stop bit, and
// the first port and cutter at index 0.
constexpr Settings kPlainStart{1, 13, 1, 4, 1, 0, 0};

Settings Current(const SimpleApp& app) {
  return Settings{app.serialSettings.handshake, app.serialSettings.baudRate, app.serialSettings.parity,
                  app.serialSettings.dataBits,  app.serialSettings.stopBits, app.currentSerialPort,
                  app.currentUSBDevice};
}

// What the menus show when pulled down: the marks of the five settings and
// the two lists.
Settings Shown(const MenuBarModel& bar) {
  // Exactly one mark is required. None or several give -100, which fits in SInt8 and equals no
  // expected value; for the lists it becomes -101, distinct from the -1 that means no device is
  // chosen.
  auto mark = [&](short menu) -> SInt16 {
    const std::vector<short> checked = Checked(bar, menu);
    return checked.size() == 1 ? checked.front() : SInt16(-100);
  };
  // List marks become indices: item 2 marked gives 1.
  return Settings{SInt8(mark(kHandshakeMenuID)),     SInt8(mark(kBaudRateMenuID)), SInt8(mark(kParityMenuID)),
                  SInt8(mark(kDataBitsMenuID)),      SInt8(mark(kStopBitsMenuID)), SInt16(mark(kSerialPortMenuID) - 1),
                  SInt16(mark(kUSBDeviceMenuID) - 1)};
}

class SavedSettings : public ::testing::Test {
 protected:
  SavedSettings()
      : first(std::make_unique<EmulatedSerialPort>(SerialPortKind::kUsbSerial, "ttyUSB0")),
        second(std::make_unique<EmulatedSerialPort>(SerialPortKind::kUsbSerial, "ttyUSB1")) {
    roland = &usb.Add(support::RolandCutter());
    summa = &usb.Add(support::SummaCutter());
  }

  // Starts the program, pulls the Settings menu down once and quits; what the
  // menus showed.
  Settings StartAndLook() {
    // This has to precede the Program, whose start fills the lists; items left from an earlier
    // start would otherwise still be there.
    EmptyListMenus();
    Program program;
    // Taken before any event runs, so it shows what the start itself restored and not what the
    // menu pull-down brought about.
    started = Current(program.app());
    program.user().DismissMenu();
    EXPECT_TRUE(program.Run({Click(kSettingsMenuID)}));
    return Shown(program.LastShown());
  }

  support::EmulatedUsb usb;
  support::EmulatedCutter* roland = nullptr;
  support::EmulatedCutter* summa = nullptr;
  std::unique_ptr<EmulatedSerialPort> first;
  std::unique_ptr<EmulatedSerialPort> second;
  Settings started{};
};

TEST_F(SavedSettings, NothingSavedStartsAsPlainAndWritesNothing) {
  EXPECT_EQ(StartAndLook(), kPlainStart);
  EXPECT_EQ(started, kPlainStart);
  EXPECT_FALSE(std::filesystem::exists(SettingsPath()));
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(SettingsPath()).parent_path()));
}

TEST_F(SavedSettings, ChosenInOneRunAreCheckedAtTheNextStart) {
  {
    // The inner scope ends this Program before the next one starts, as two separate runs would.
    Program program;
    ScriptedUser& user = program.user();
    // The queued choices are used up in order, one per click below: five through the Settings
    // title, then the port, then the cutter. Both sequences must stay in step.
    user.ChooseMenuItem(kHandshakeMenuID, 2)
        .ChooseMenuItem(kBaudRateMenuID, 17)
        .ChooseMenuItem(kParityMenuID, 3)
        .ChooseMenuItem(kDataBitsMenuID, 3)
        .ChooseMenuItem(kStopBitsMenuID, 2)
        .ChooseMenuItem(kSerialPortMenuID, 2)
        .ChooseMenuItem(kUSBDeviceMenuID, 2);
    ASSERT_TRUE(
        program.Run({Click(kSettingsMenuID), Click(kSettingsMenuID), Click(kSettingsMenuID), Click(kSettingsMenuID),
                     Click(kSettingsMenuID), Click(kSerialPortMenuID), Click(kUSBDeviceMenuID)}));
  }
  const Settings chosen{2, 17, 3, 3, 2, 1, 1};
  EXPECT_EQ(StartAndLook(), chosen);
  EXPECT_EQ(started, chosen);
}

TEST_F(SavedSettings, ADamagedFileGivesThePlainStartAndIsReplacedAtTheNextChange) {
  WriteSettings(std::string("\x7f"
                            "ELF\x01\x02\x00garbage = = \"\n",
                            22) +
                std::string(300, '\xff'));
  EXPECT_EQ(StartAndLook(), kPlainStart);

  EmptyListMenus();
  Program program;
  program.user().ChooseMenuItem(kBaudRateMenuID, 17);
  ASSERT_TRUE(program.Run({Click(kSettingsMenuID)}));
  const std::string text = ReadSettings();
  EXPECT_NE(text.find("baud = 38400\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("garbage"), std::string::npos) << text;
}

// The first port and cutter were the program's choice, not the user's: a
// line setting chosen alone takes no device to the next start.
TEST_F(SavedSettings, ALineSettingChosenAloneKeepsNoDevice) {
  {
    Program program;
    program.user().ChooseMenuItem(kBaudRateMenuID, 17);
    ASSERT_TRUE(program.Run({Click(kSettingsMenuID)}));
  }
  const std::string text = ReadSettings();
  EXPECT_NE(text.find("baud = 38400\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("serialPort"), std::string::npos) << text;
  EXPECT_EQ(text.find("usbLocation"), std::string::npos) << text;
}

// A file that an earlier version wrote, with item numbers, reads as it did,
// and the next choice writes every line setting by name, as URIs give them.
TEST_F(SavedSettings, ItemNumbersOfAnEarlierVersionAreRewrittenAsValuesAtTheNextChoice) {
  WriteSettings("handshake = 2\nbaudRate = 16\nparity = 3\ndataBits = 3\nstopBits = 2\n");
  const Settings old{2, 16, 3, 3, 2, 0, 0};
  EXPECT_EQ(StartAndLook(), old);

  EmptyListMenus();
  {
    Program program;
    program.user().ChooseMenuItem(kParityMenuID, 2);
    ASSERT_TRUE(program.Run({Click(kSettingsMenuID)}));
  }
  const std::string text = ReadSettings();
  for (const char* line :
       {"baud = 28800\n", "data-bits = 7\n", "handshake = \"xonxoff\"\n", "parity = \"odd\"\n", "stop-bits = 2\n"})
    EXPECT_NE(text.find(line), std::string::npos) << line << " in\n" << text;
  for (const char* gone : {"baudRate", "dataBits", "stopBits"})
    EXPECT_EQ(text.find(gone), std::string::npos) << gone << " in\n" << text;
  EXPECT_EQ(StartAndLook(), (Settings{2, 16, 2, 3, 2, 0, 0}));
}

// Chosen in one run and not attached at the next start: they stay chosen,
// listed last under their own names, dimmed; nothing else is chosen for them,
// and a Send to one says it is not attached and sends nothing.
TEST_F(SavedSettings, ChosenDevicesMissingAtTheNextStartStayChosenAsNotAttached) {
  {
    Program program;
    program.user().ChooseMenuItem(kSerialPortMenuID, 2).ChooseMenuItem(kUSBDeviceMenuID, 2);
    ASSERT_TRUE(program.Run({Click(kSerialPortMenuID), Click(kUSBDeviceMenuID)}));
  }
  second.reset();
  umockdev_testbed_remove_device(usb.testbed(), summa->syspath().c_str());
  EmptyListMenus();

  Program program;
  ScriptedUser& user = program.user();
  EXPECT_EQ(program.app().currentSerialPort, 1);
  EXPECT_EQ(program.app().currentUSBDevice, 1);
  const std::string status = user.screen().statusText();
  EXPECT_NE(status.find("Serial port: ttyUSB1 (not attached) \u00b7 9600 baud"), std::string::npos) << status;
  EXPECT_NE(status.find("USB cutter: Summa Cut-Test Cutter (not attached)"), std::string::npos) << status;

  user.DismissMenu()
      .DismissMenu()
      .ChooseMenuItem(kSendMenuID, kSendUSBItem)
      .ChooseMenuItem(kSendMenuID, kSendSerialItem);
  const size_t before = user.menusTracked().size();
  ASSERT_TRUE(program.Run({Click(kSerialPortMenuID), Click(kUSBDeviceMenuID), Click(kSendMenuID), Click(kSendMenuID)}));
  ASSERT_EQ(user.menusTracked().size(), before + 4);
  const std::vector<MenuBarModel> shown(user.menusTracked().begin() + long(before), user.menusTracked().end());
  EXPECT_EQ(user.ItemTexts(kSerialPortMenuID), (std::vector<std::string>{"ttyUSB0", "ttyUSB1"}));
  EXPECT_EQ(user.ItemTexts(kUSBDeviceMenuID),
            (std::vector<std::string>{"Roland-Test Cutter", "Summa Cut-Test Cutter"}));
  EXPECT_EQ(Checked(shown[0], kSerialPortMenuID), std::vector<short>{2});
  EXPECT_FALSE(Enabled(shown[0], kSerialPortMenuID, 2));
  EXPECT_TRUE(Enabled(shown[0], kSerialPortMenuID, 1));
  EXPECT_EQ(Checked(shown[1], kUSBDeviceMenuID), std::vector<short>{2});
  EXPECT_FALSE(Enabled(shown[1], kUSBDeviceMenuID, 2));

  std::vector<std::string> said;
  for (const AlertModel& alert : user.alertsShown())
    if (alert.lines.size() >= 2) said.push_back(alert.lines[1]);
  EXPECT_EQ(said, (std::vector<std::string>{"USB cutter Summa Cut-Test Cutter is not attached.",
                                            "Serial port ttyUSB1 is not attached."}));
  EXPECT_TRUE(roland->Transfers().empty());
  EXPECT_EQ(roland->ClaimAttempts(), 0);
  EXPECT_TRUE(first->ReceiveAvailable().empty());
}

// A cutter that gives a serial number is kept by it, in the words of the
// URIs, and is the choice again wherever it is plugged in next time; one of
// two that give the same number is told by its place.
TEST(SavedCutter, IsKeptByItsSerialNumberAndFoundOnAnotherPort) {
  support::UsbDeviceModel first = support::RolandCutter();
  first.serialNumber = "GS-1";
  support::UsbDeviceModel second = support::RolandCutter();
  second.serialNumber = "GS-2";
  support::EmulatedUsb usb;
  support::EmulatedCutter* one = &usb.AddAtPort(first, 1);
  support::EmulatedCutter* two = &usb.AddAtPort(second, 2);
  {
    Program program;
    program.user().ChooseMenuItem(kUSBDeviceMenuID, 2);
    ASSERT_TRUE(program.Run({Click(kUSBDeviceMenuID)}));
  }
  const std::string text = ReadSettings();
  for (const char* line : {"usbCutter = \"0b75:0302\"\n", "usbSerialNumber = \"GS-2\"\n", "usbPort = \"1-2\"\n"})
    EXPECT_NE(text.find(line), std::string::npos) << line << " in\n" << text;
  EXPECT_EQ(text.find("usbLocation"), std::string::npos) << text;

  // Next time GS-2 is in the third port and GS-1 in the fourth.
  umockdev_testbed_remove_device(usb.testbed(), one->syspath().c_str());
  umockdev_testbed_remove_device(usb.testbed(), two->syspath().c_str());
  usb.AddAtPort(second, 3);
  usb.AddAtPort(first, 4);
  EmptyListMenus();
  Program program;
  ASSERT_GE(program.app().currentUSBDevice, 0);
  const auto* listed = reinterpret_cast<const USBDeviceInfoRecord*>(*program.app().usbDevices);
  EXPECT_STREQ(listed[program.app().currentUSBDevice].serialNumber, "GS-2");
  EXPECT_EQ(listed[program.app().currentUSBDevice].locationID, 0x01300000u);
}

TEST(SavedCutter, OneOfTwoThatGiveTheSameSerialNumberIsToldByItsPlace) {
  support::UsbDeviceModel cutter = support::RolandCutter();
  cutter.serialNumber = "000000";
  support::EmulatedUsb usb;
  usb.Add(cutter);
  usb.Add(cutter);
  WriteSettings("usbCutter = \"0b75:0302\"\nusbSerialNumber = \"000000\"\nusbPort = \"1-2\"\n");
  EmptyListMenus();
  Program program;
  EXPECT_EQ(program.app().currentUSBDevice, 1);
}

// What the kernel does when a cutter is pulled out: transfers end, the
// "remove" event comes, the sysfs entry goes.
void PullOut(support::EmulatedCutter& cutter) {
  cutter.Unplug();
  umockdev_testbed_uevent(support::Testbed(), cutter.syspath().c_str(), "remove");
  umockdev_testbed_remove_device(support::Testbed(), cutter.syspath().c_str());
}

void PlugIn(const support::EmulatedCutter& cutter) {
  umockdev_testbed_uevent(support::Testbed(), cutter.syspath().c_str(), "add");
}

// Runs the loop until `done` holds at the start of a wait, then quits; at
// most `limit` waits. Whether it came to hold.
bool RunUntil(Program& program, std::function<bool()> done, long limit = 200) {
  bool held = false;
  long left = limit;
  std::function<void(ScriptedUser&)> check = [&](ScriptedUser& user) {
    held = done();
    if (held || --left <= 0) {
      user.screen().PostAppleEvent(kAEQuitApplication);
      return;
    }
    user.AtWait(1, check);
  };
  program.RunUntilEnd({check}, limit + 30);
  return held;
}

// The lines after "The file could not be sent." of each failure alert.
std::vector<std::string> FailureReasons(ScriptedUser& user) {
  std::vector<std::string> reasons;
  for (const AlertModel& alert : user.alertsShown())
    if (alert.lines.size() >= 2 && alert.lines[0] == "The file could not be sent.") reasons.push_back(alert.lines[1]);
  return reasons;
}

// Two cutters of one model that give one serial number (cheap ones give
// "000000"): the chosen one, at port 1-2, pulled out stays the choice as not
// attached, in this run and the next, and nothing goes to the other, whether
// the other was there when it was chosen or came later.
struct SharedCase {
  const char* name;
  bool otherComesLater;
};
void PrintTo(const SharedCase& c, std::ostream* os) { *os << c.name; }

class SharedSerialNumber : public ::testing::TestWithParam<SharedCase> {};

TEST_P(SharedSerialNumber, TheChosenOnePulledOutIsNeverSwappedForTheOther) {
  support::UsbDeviceModel model = support::RolandCutter();
  model.serialNumber = "000000";
  support::EmulatedUsb usb;
  support::EmulatedCutter& chosen = usb.AddAtPort(model, 2);
  support::EmulatedCutter* other = GetParam().otherComesLater ? nullptr : &usb.AddAtPort(model, 3);
  const std::string chosenLabel = "Roland-Test Cutter (USB port 1-2)";
  {
    Program program;
    ScriptedUser& user = program.user();
    user.ChooseMenuItem(kUSBDeviceMenuID, 1);
    ASSERT_TRUE(program.Run({Click(kUSBDeviceMenuID)}));
    if (other == nullptr) {
      other = &usb.AddAtPort(model, 3);
      PlugIn(*other);
      ASSERT_TRUE(RunUntil(program, [&] { return user.ItemTexts(kUSBDeviceMenuID).size() == 2; }));
    }
    EXPECT_EQ(user.ItemText(kUSBDeviceMenuID, short(program.app().currentUSBDevice + 1)), chosenLabel);

    PullOut(chosen);
    ASSERT_TRUE(RunUntil(program, [&] { return program.app().absentUSBDevice >= 0; }));
    EXPECT_EQ(user.ItemTexts(kUSBDeviceMenuID),
              (std::vector<std::string>{"Roland-Test Cutter (USB port 1-3)", chosenLabel}));
    EXPECT_EQ(program.app().currentUSBDevice, 1);
    const std::string status = user.screen().statusText();
    EXPECT_NE(status.find("USB cutter: " + chosenLabel + " (not attached)"), std::string::npos) << status;

    user.ChooseMenuItem(kSendMenuID, kSendUSBItem);
    ASSERT_TRUE(program.Run({Click(kSendMenuID)}));
    EXPECT_EQ(FailureReasons(user), std::vector<std::string>{"USB cutter " + chosenLabel + " is not attached."});
    EXPECT_EQ(user.choosersShown(), 0u);
  }

  // The next start, with only the other one there.
  EmptyListMenus();
  Program program;
  ScriptedUser& user = program.user();
  EXPECT_EQ(program.app().currentUSBDevice, 1);
  EXPECT_EQ(program.app().absentUSBDevice, 1);
  const std::string status = user.screen().statusText();
  EXPECT_NE(status.find("USB cutter: " + chosenLabel + " (not attached)"), std::string::npos) << status;
  const size_t reasonsBefore = FailureReasons(user).size();
  user.ChooseMenuItem(kSendMenuID, kSendUSBItem);
  ASSERT_TRUE(program.Run({Click(kSendMenuID)}));
  const std::vector<std::string> reasons = FailureReasons(user);
  EXPECT_EQ(std::vector<std::string>(reasons.begin() + long(reasonsBefore), reasons.end()),
            std::vector<std::string>{"USB cutter " + chosenLabel + " is not attached."});
  EXPECT_TRUE(other->Transfers().empty()) << "a job went to the cutter the user did not choose";
  EXPECT_EQ(other->ClaimAttempts(), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, SharedSerialNumber,
                         ::testing::Values(SharedCase{"BothThereAtTheChoice", false},
                                           SharedCase{"TheOtherPluggedInLater", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// A hub of many ports: two cutters alike on ports 16 and 17 are told apart
// by their ports, and a Summa without a serial number on port 18 is the
// choice again at the next start.
TEST(ManyPortHub, CuttersOnPortsAboveFifteenAreToldApartAndRemembered) {
  support::EmulatedUsb usb;
  usb.AddAtPort(support::RolandCutter(), 16);
  usb.AddAtPort(support::RolandCutter(), 17);
  usb.AddAtPort(support::SummaCutter(), 18);
  {
    Program program;
    ScriptedUser& user = program.user();
    std::vector<std::string> labels = user.ItemTexts(kUSBDeviceMenuID);
    std::sort(labels.begin(), labels.end());
    EXPECT_EQ(labels, (std::vector<std::string>{"Roland-Test Cutter (USB port 1-16)",
                                                "Roland-Test Cutter (USB port 1-17)", "Summa Cut-Test Cutter"}));
    const std::vector<std::string> shown = user.ItemTexts(kUSBDeviceMenuID);
    const short summa = short(std::find(shown.begin(), shown.end(), "Summa Cut-Test Cutter") - shown.begin() + 1);
    ASSERT_LE(size_t(summa), shown.size());
    ASSERT_NE(summa, 1) << "the Summa must not be the first start's choice already";
    user.ChooseMenuItem(kUSBDeviceMenuID, summa);
    ASSERT_TRUE(program.Run({Click(kUSBDeviceMenuID)}));
  }
  const std::string text = ReadSettings();
  EXPECT_NE(text.find("usbCutter = \"099f:0100\"\nusbName = \"Test Cutter\"\nusbPort = \"1-18\"\n"), std::string::npos)
      << text;

  EmptyListMenus();
  Program program;
  ASSERT_GE(program.app().currentUSBDevice, 0);
  EXPECT_EQ(program.app().absentUSBDevice, -1);
  const auto* listed = reinterpret_cast<const USBDeviceInfoRecord*>(*program.app().usbDevices);
  EXPECT_STREQ(listed[program.app().currentUSBDevice].portPath, "1-18");
  EXPECT_EQ(listed[program.app().currentUSBDevice].vendorID, 0x099F);
}

struct SavedCase {
  const char* name;
  std::string file;
  Settings expected;
};
void PrintTo(const SavedCase& c, std::ostream* os) { *os << c.name; }

// Inheriting the fixture gives every case the same devices, with /dev/ttyUSB1 as the second port.
class SavedValues : public SavedSettings, public ::testing::WithParamInterface<SavedCase> {};

// Each value counts only when it is a valid item now; a saved device is the
// choice again, listed after the others when it is not here now.
TEST_P(SavedValues, OnlyValidValuesComeBackAndSavedDevicesStayChosen) {
  WriteSettings(GetParam().file);
  EXPECT_EQ(StartAndLook(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Files, SavedValues,
    ::testing::Values(
        SavedCase{"ItemsOutOfRange", "handshake = 4\nbaudRate = 0\nparity = -1\ndataBits = 5\nstopBits = 300\n",
                  kPlainStart},
        SavedCase{"SomeValidSomeNot", "handshake = 3\nbaudRate = 22\nstopBits = 2\n", Settings{3, 13, 1, 4, 2, 0, 0}},
        SavedCase{"WrongTypes", "handshake = \"2\"\nserialPort = 5\nusbLocation = \"x\"\n", kPlainStart},
        SavedCase{"ValuesByName",
                  "baud = 28800\nhandshake = \"none\"\nparity = \"even\"\ndata-bits = 7\nstop-bits = 2\n",
                  Settings{3, 16, 3, 3, 2, 0, 0}},
        SavedCase{"ValuesNotOffered",
                  "baud = 12345\nhandshake = \"dtrdsr\"\nparity = \"mark\"\ndata-bits = 9\nstop-bits = \"1.5\"\n",
                  kPlainStart},
        SavedCase{"AValueBeforeTheOldItemNumber", "baud = 2400\nbaudRate = 17\nstop-bits = 2\nstopBits = 1\n",
                  Settings{1, 11, 1, 4, 2, 0, 0}},
        SavedCase{"PortNotThere", "serialPort = \"/dev/ttyUSB7\"\n", Settings{1, 13, 1, 4, 1, 2, 0}},
        SavedCase{"PortGivenByName", "serialPort = \"ttyUSB1\"\n", kPlainStart},
        SavedCase{"PortThere", "serialPort = \"/dev/ttyUSB1\"\n", Settings{1, 13, 1, 4, 1, 1, 0}},
        SavedCase{"CutterNotThere", "usbLocation = 1\nusbVendor = 2463\nusbProduct = 256\n",
                  Settings{1, 13, 1, 4, 1, 0, 2}},
        SavedCase{"CutterNumbersOutOfRange", "usbLocation = -1\nusbVendor = 70000\nusbProduct = 256\n", kPlainStart},
        SavedCase{"CutterWithoutLocation", "usbVendor = 2463\nusbProduct = 256\n", kPlainStart},
        // The earlier form, by location and IDs as numbers, and the form of
        // the URIs: IDs with the serial number or the port path.
        SavedCase{"CutterByTheEarlierLocation", "usbLocation = 18874368\nusbVendor = 2463\nusbProduct = 256\n",
                  Settings{1, 13, 1, 4, 1, 0, 1}},
        SavedCase{"CutterByPortPath", "usbCutter = \"099f:0100\"\nusbPort = \"1-2\"\n", Settings{1, 13, 1, 4, 1, 0, 1}},
        SavedCase{"CutterByPortPathNotThere", "usbCutter = \"099f:0100\"\nusbPort = \"1-7\"\n",
                  Settings{1, 13, 1, 4, 1, 0, 2}},
        SavedCase{"CutterBySerialNumberNotThere", "usbCutter = \"0b75:0302\"\nusbSerialNumber = \"GS-9\"\n",
                  Settings{1, 13, 1, 4, 1, 0, 2}},
        SavedCase{"CutterIdsNotThatForm", "usbCutter = \"99f:100\"\nusbPort = \"1-2\"\n", kPlainStart},
        SavedCase{"CutterPortPathNotAPath", "usbCutter = \"099f:0100\"\nusbPort = \"1-2.x\"\n", kPlainStart},
        SavedCase{"CutterWithNeitherNumberNorPlace", "usbCutter = \"099f:0100\"\n", kPlainStart},
        SavedCase{"CutterByAPortAboveFifteenNotThere", "usbCutter = \"099f:0100\"\nusbPort = \"1-16.200\"\n",
                  Settings{1, 13, 1, 4, 1, 0, 2}},
        SavedCase{"SharedNumberWithoutAPlace",
                  "usbCutter = \"0b75:0302\"\nusbSerialNumber = \"000000\"\nusbSerialNumberShared = 1\n", kPlainStart},
        // Values that name no device that could be attached are ignored as
        // bad values are: the first start's choices stand.
        SavedCase{"CutterNotSupported", "usbCutter = \"dead:beef\"\nusbPort = \"1-2\"\nusbName = \"Not a cutter\"\n",
                  kPlainStart},
        SavedCase{"CutterNotSupportedTheEarlierWay", "usbLocation = 18874368\nusbVendor = 57005\nusbProduct = 48879\n",
                  kPlainStart},
        SavedCase{"PortNotADevice", "serialPort = \"/etc/passwd\"\n", kPlainStart},
        SavedCase{"PortTheRoot", "serialPort = \"/\"\n", kPlainStart},
        SavedCase{"PortTheDeviceFolder", "serialPort = \"/dev/\"\n", kPlainStart},
        SavedCase{"PortOutOfTheDeviceFolder", "serialPort = \"/dev/../etc/passwd\"\n", kPlainStart},
        SavedCase{"PortInASubfolder", "serialPort = \"/dev/serial/by-id/usb-FTDI-port0\"\n",
                  Settings{1, 13, 1, 4, 1, 2, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace plotfeed::testing
