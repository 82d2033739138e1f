// SPDX-License-Identifier: GPL-3.0-or-later
// The event loop and the menus: choices, check marks, Command keys, the Send
// items' enabled state and the About box.
#include "program.h"

#include "Menus.h"
#include "USBTypes.h"
#include "toolbox/resources.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace plotfeed::testing {
namespace {

struct Settings {
  SInt8 handshake, baudRate, dataBits, parity, stopBits;
  bool operator==(const Settings&) const = default;
};

Settings Of(const SerialPortInfoRecord& r) { return {r.handshake, r.baudRate, r.dataBits, r.parity, r.stopBits}; }

struct ChoiceCase {
  short menu;
  short item;
  Settings after;  // the record after this choice and all before it
};

// Each choice changes its own field only (menu 203 the third, 202 the
// fourth), and the mark moves to the chosen item at the next display.
TEST(ProgramMenus, SettingsChoicesSetTheirFieldAndMoveTheirCheckMark) {
  const ChoiceCase cases[] = {
      {kDataBitsMenuID, 2, {1, 13, 2, 1, 1}},  {kParityMenuID, 3, {1, 13, 2, 3, 1}},
      {kHandshakeMenuID, 2, {2, 13, 2, 3, 1}}, {kBaudRateMenuID, 21, {2, 21, 2, 3, 1}},
      {kBaudRateMenuID, 1, {2, 1, 2, 3, 1}},   {kStopBitsMenuID, 2, {2, 1, 2, 3, 2}},
      {kHandshakeMenuID, 3, {3, 1, 2, 3, 2}},  {kDataBitsMenuID, 4, {3, 1, 4, 3, 2}},
  };
  Program program;
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "menu " << c.menu << " item " << c.item);
    program.user().ChooseMenuItem(c.menu, c.item).DismissMenu();
    ASSERT_TRUE(program.Run({Click(kSettingsMenuID), Click(kSettingsMenuID)}));
    EXPECT_EQ(Of(program.app().serialSettings), c.after);
    const MenuBarModel& shown = program.LastShown();
    EXPECT_EQ(Checked(shown, c.menu), std::vector<short>{c.item});
    // One mark in every settings menu.
    const SInt8* fields[] = {&c.after.handshake, &c.after.baudRate, &c.after.parity, &c.after.dataBits,
                             &c.after.stopBits};
    for (short id = kHandshakeMenuID; id <= kStopBitsMenuID; ++id)
      EXPECT_EQ(Checked(shown, id), std::vector<short>{*fields[id - kHandshakeMenuID]}) << "menu " << id;
    EXPECT_EQ(program.user().highlightedMenu(), 0);
  }
}

// The loop brings the menus up to date before a Command key is looked up, so
// a key reaches an item exactly as a mouse choice would.
TEST(ProgramMenus, CommandKeysActLikeMouseChoicesAfterTheMenusAreBroughtUpToDate) {
  Program program;
  SetItemCmd(GetMenuHandle(kDataBitsMenuID), 2, '6');
  SetItemCmd(GetMenuHandle(kBaudRateMenuID), 20, 'B');

  // Start-up left the Send items as the resources have them; the first key
  // must see them disabled (no port chosen), so Ctrl+S does nothing.
  ASSERT_TRUE(program.Run({CommandKey('s'), CommandKey('6'), CommandKey('b', true)}));
  EXPECT_FALSE(program.user().ItemEnabled(kSendMenuID, kSendSerialItem));
  EXPECT_FALSE(program.user().ItemEnabled(kSendMenuID, kSendUSBItem));
  EXPECT_EQ(Of(program.app().serialSettings), (Settings{1, 20, 2, 1, 1}));
  EXPECT_EQ(program.user().highlightedMenu(), 0);
  // The marks were set before each key: the last one saw data bits at 2.
  EXPECT_EQ(program.user().CheckedItems(kDataBitsMenuID), std::vector<short>{2});
  EXPECT_EQ(program.user().CheckedItems(kBaudRateMenuID), std::vector<short>{13});
  EXPECT_EQ(program.user().choosersShown(), 0u);
}

// Keys without Command, clicks outside the bar and a dismissed menu change
// nothing; a dismissed menu only loses its highlight.
TEST(ProgramMenus, IgnoredInputAndADismissedMenuChangeNothing) {
  Program program;
  SetItemCmd(GetMenuHandle(kDataBitsMenuID), 2, '6');
  program.user().DismissMenu();
  ASSERT_TRUE(program.Run({
      [](ScriptedUser& user) { user.PressKey('6'); },
      [](ScriptedUser& user) { user.PressKey('6', shiftKey | optionKey | controlKey); },
      [](ScriptedUser& user) {
        user.Click(Point{300, 500});
      },
      Click(kSettingsMenuID),
  }));
  EXPECT_EQ(Of(program.app().serialSettings),
            (Settings{kHardwareHandshakeItem, kDefaultBaudItem, kEightDataBitsItem, kNoParityItem, kOneStopBitItem}));
  EXPECT_EQ(program.app().currentSerialPort, -1);
  EXPECT_EQ(program.user().menusTracked().size(), 1u);
  EXPECT_EQ(program.user().highlightedMenu(), 0);
  EXPECT_TRUE(program.user().alertsShown().empty());
}

struct SendItemsCase {
  SInt16 serialIndex;
  SInt16 usbIndex;
  bool serialEnabled;
  bool usbEnabled;
};

// Lists exist in every row: only the current indices decide.
TEST(ProgramMenus, SendItemsFollowTheCurrentIndicesNotTheLists) {
  const SendItemsCase cases[] = {
      {-1, -1, false, false},
      {0, -1, true, false},
      {-1, 1, false, true},
      {1, 0, true, true},
  };
  Program program;
  SimpleApp& app = program.app();
  app.serialPorts = MakeList(std::vector<SerialPortNameRecord>(2));
  app.usbDevices = MakeList(std::vector<USBDeviceInfoRecord>(2));
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "indices " << c.serialIndex << ", " << c.usbIndex);
    app.currentSerialPort = c.serialIndex;
    app.currentUSBDevice = c.usbIndex;
    program.user().DismissMenu();
    ASSERT_TRUE(program.Run({Click(kSendMenuID)}));
    EXPECT_EQ(Enabled(program.LastShown(), kSendMenuID, kSendSerialItem), c.serialEnabled);
    EXPECT_EQ(Enabled(program.LastShown(), kSendMenuID, kSendUSBItem), c.usbEnabled);
  }
}

// A Send whose file choice is cancelled ends without a message and leaves
// the state as it was, chosen with the mouse or with Ctrl+S.
TEST(ProgramMenus, CancelledSendLeavesEverythingAsItWas) {
  Program program;
  SimpleApp& app = program.app();
  app.serialPorts = MakeList(std::vector<SerialPortNameRecord>(1));
  app.currentSerialPort = 0;
  program.user().ChooseMenuItem(kSendMenuID, kSendSerialItem).CancelChooser().CancelChooser();
  ASSERT_TRUE(program.Run({Click(kSendMenuID), CommandKey('s')}));
  EXPECT_EQ(program.user().choosersShown(), 2u);
  EXPECT_EQ(Of(app.serialSettings),
            (Settings{kHardwareHandshakeItem, kDefaultBaudItem, kEightDataBitsItem, kNoParityItem, kOneStopBitItem}));
  EXPECT_EQ(app.currentSerialPort, 0);
  EXPECT_EQ(app.currentUSBDevice, -1);
  EXPECT_TRUE(program.user().alertsShown().empty());
  EXPECT_TRUE(program.user().windows().empty());
  EXPECT_EQ(program.user().highlightedMenu(), 0);
}

TEST(ProgramMenus, AboutShowsAlert129) {
  Program program;
  program.user().ChooseMenuItem(kAppleMenuID, kAboutItem).PressAlertButton(1);
  ASSERT_TRUE(program.Run({Click(kAppleMenuID)}));
  ASSERT_EQ(program.user().alertsShown().size(), 1u);
  const auto* about = platform::resources::Current().FindAlert(kAboutAlertID);
  ASSERT_NE(about, nullptr);
  EXPECT_EQ(program.user().alertsShown()[0].title, about->title);
  EXPECT_EQ(program.user().alertsShown()[0].buttons, about->buttons);
  EXPECT_EQ(program.user().highlightedMenu(), 0);
}

// The About box says what the licence asks an interactive program to show:
// the version, the copyright, that there is no warranty, and where the
// source is.
TEST(ProgramMenus, AboutShowsTheVersionCopyrightLicenceAndAddress) {
  Program program;
  program.user().ChooseMenuItem(kAppleMenuID, kAboutItem).PressAlertButton(1);
  ASSERT_TRUE(program.Run({Click(kAppleMenuID)}));
  ASSERT_EQ(program.user().alertsShown().size(), 1u);
  const std::vector<std::string>& lines = program.user().alertsShown()[0].lines;
  const std::string expected[] = {"Plotfeed " PLOTFEED_TEST_VERSION, "Copyright \u00a9 2026 Plotfeed developers",
                                  "GPL-3.0-or-later: no warranty", "https://github.com/plotfeed/plotfeed"};
  for (const std::string& line : expected)
    EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << line;
}

}  // namespace
}  // namespace plotfeed::testing
