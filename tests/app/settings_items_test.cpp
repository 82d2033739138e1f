// SPDX-License-Identifier: GPL-3.0-or-later
// The names the program and the serial connection give the settings
// submenus' items, against the menus the resources define.
#include "LineSettingTable.h"
#include "SerialTypes.h"
#include "SimpleApp.h"
#include "toolbox/resources.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A table ties the item constants used by the program and the serial connection to the texts of
// the resource menus, and the test looks each one up. A menu reordered without its constants, or
// the reverse, fails here.
struct NamedItem {
  short menu;
  SInt8 item;
  const char* text;
  bool last;  // the menu's last item
};

TEST(SettingsItems, NamesAgreeWithTheResourceMenus) {
  const NamedItem named[] = {
      {kHandshakeMenuID, kHardwareHandshakeItem, "Hardware (RTS/CTS)", false},
      {kHandshakeMenuID, kSoftwareHandshakeItem, "Software (XON/XOFF)", false},
      {kHandshakeMenuID, kNoHandshakeItem, "None", true},
      {kBaudRateMenuID, kFirstBaudItem, "50", false},
      {kBaudRateMenuID, kDefaultBaudItem, "9600", false},
      {kBaudRateMenuID, kLastBaudItem, "230400", true},
      {kParityMenuID, kNoParityItem, "None", false},
      {kParityMenuID, kOddParityItem, "Odd", false},
      {kParityMenuID, kEvenParityItem, "Even", true},
      {kDataBitsMenuID, kFiveDataBitsItem, "5", false},
      {kDataBitsMenuID, kSixDataBitsItem, "6", false},
      {kDataBitsMenuID, kSevenDataBitsItem, "7", false},
      {kDataBitsMenuID, kEightDataBitsItem, "8", true},
      {kStopBitsMenuID, kOneStopBitItem, "1", false},
      {kStopBitsMenuID, kTwoStopBitsItem, "2", true},
  };
  const auto& resources = platform::resources::Current();
  // Items count from 1 and the vector from 0, so item 13 is read at index 12. The range assertions
  // come first because item 0 would wrap to a huge index and a number past the end would read
  // outside the vector.
  for (const NamedItem& n : named) {
    const auto* menu = resources.FindMenu(n.menu);
    ASSERT_NE(menu, nullptr) << "menu " << n.menu;
    ASSERT_GE(n.item, 1);
    ASSERT_LE(size_t(n.item), menu->items.size()) << "menu " << n.menu << " item " << int(n.item);
    EXPECT_EQ(menu->items[size_t(n.item) - 1].text, n.text) << "menu " << n.menu << " item " << int(n.item);
    // Matching the size as well catches an item appended after the one the code takes as the last,
    // such as a rate after 230400.
    if (n.last) {
      EXPECT_EQ(menu->items.size(), size_t(n.item)) << "menu " << n.menu;
    }
  }
}

// Each row of the line settings' one list is its submenu's item, and each
// submenu holds exactly the rows of its kind: the resources take the items
// from the list when the build writes them.
TEST(SettingsItems, EveryRowOfTheLineSettingsIsItsMenusItem) {
  const short menuOf[] = {kBaudRateMenuID, kParityMenuID, kDataBitsMenuID, kStopBitsMenuID, kHandshakeMenuID};
  size_t rowsOf[std::size(menuOf)] = {};
  const auto& resources = platform::resources::Current();
  for (const LineSettingRow& row : LineSettingRows()) {
    const auto* menu = resources.FindMenu(menuOf[row.kind]);
    ASSERT_NE(menu, nullptr) << "menu " << menuOf[row.kind];
    ++rowsOf[row.kind];
    ASSERT_LE(size_t(row.item), menu->items.size()) << row.name;
    EXPECT_EQ(menu->items[size_t(row.item) - 1].text, row.menuText) << "menu " << menuOf[row.kind];
  }
  for (size_t kind = 0; kind < std::size(menuOf); ++kind)
    EXPECT_EQ(resources.FindMenu(menuOf[kind])->items.size(), rowsOf[kind]) << "menu " << menuOf[kind];
}

}  // namespace
