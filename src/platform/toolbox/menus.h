// SPDX-License-Identifier: GPL-3.0-or-later
// The menu list behind MenuRef. Only the Toolbox files look inside.
#pragma once

#include "../private_header.h"

#include "Menus.h"
#include "screen/screen.h"

#include <string>
#include <vector>

// A menu is its record: what the resource held, changed since by the
// Toolbox calls, and what the screen is shown.
struct OpaqueMenuRef : platform::screen::MenuModel {};

namespace platform::toolbox {

struct MenuList {
  std::vector<MenuRef> bar;
  std::vector<MenuRef> submenus;
  MenuID highlighted = 0;
};

MenuList& Menus();
// Whether the menu is in the bar or among the submenus.
bool IsInstalled(const OpaqueMenuRef* menu);
// The item, or null for a null menu or an item number out of range.
screen::MenuItemModel* ItemOf(MenuRef menu, int item);
// The bar's model, for the screen.
screen::MenuBarModel MenuBarModelOf(const MenuList& list);
// Shows the bar again when `menu` is installed (after a change to it).
void MenuChanged(const OpaqueMenuRef* menu);

}  // namespace platform::toolbox
