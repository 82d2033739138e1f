// The menu list behind MenuRef. Only the Toolbox files look inside.
#pragma once

#include "Menus.h"
#include "screen/screen.h"

#include <string>
#include <vector>

struct OpaqueMenuRef {
  struct Item {
    std::string text;  // UTF-8
    bool enabled = true;
    CharParameter mark = noMark;
    char commandKey = 0;
    short submenuId = 0;
    bool separator = false;
  };
  MenuID id = 0;
  std::string title;
  bool enabled = true;
  std::vector<Item> items;  // item n is items[n - 1]
  std::string emptyText{};  // shown by the screen while there are no items
};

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
OpaqueMenuRef::Item* ItemOf(MenuRef menu, int item);
// The bar's model, for the screen.
screen::MenuBarModel MenuBarModelOf(const MenuList& list);
// Shows the bar again when `menu` is installed (after a change to it).
void MenuChanged(const OpaqueMenuRef* menu);

}  // namespace platform::toolbox
