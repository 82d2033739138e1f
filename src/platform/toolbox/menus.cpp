// SPDX-License-Identifier: GPL-3.0-or-later
// The menu list: menus loaded from resources, the bar, submenus and items.
#include "Menus.h"
#include "MacMemory.h"
#include "toolbox/menus.h"
#include "toolbox/resources.h"
#include "toolbox/toolbox.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <memory>

namespace platform::toolbox {
namespace {

// Menus loaded from resources, one per ID for the whole run.
std::map<short, std::unique_ptr<OpaqueMenuRef>>& Loaded() {
  // The map owns the records, and each sits in its own allocation, so a MenuRef stays good while
  // the map grows and after DeleteMenu takes the menu off the lists.
  static std::map<short, std::unique_ptr<OpaqueMenuRef>> loaded;
  return loaded;
}

// One item of AppendMenu's data, with its metacharacters taken out.
screen::MenuItemModel ParseItem(std::string_view definition) {
  screen::MenuItemModel item;
  std::string text;
  // "(Open/o" gives a disabled item with the text "Open" and the key 'O'. A '/', '!', '<' or '^'
  // with nothing after it is dropped.
  for (size_t i = 0; i < definition.size(); ++i) {
    const char c = definition[i];
    const bool hasNext = i + 1 < definition.size();
    switch (c) {
      case '(':
        item.enabled = false;
        break;
      case '/':
        // Kept in upper case because MenuKey raises the typed character before it compares.
        if (hasNext) item.commandKey = char(std::toupper(static_cast<unsigned char>(definition[++i])));
        break;
      case '!':
        if (hasNext) item.mark = static_cast<unsigned char>(definition[++i]);
        break;
      case '<':
      case '^':
        // The character after these two is skipped with them, so "<BCut" leaves "Cut".
        if (hasNext) ++i;
        break;
      default:
        text += c;
    }
  }
  // Tested once the metacharacters are out, so "(-" makes a separator just as "-" does.
  if (text == "-") {
    item.separator = true;
    item.enabled = false;
    text.clear();
  }
  item.text = ValidUtf8(text);
  return item;
}

}  // namespace

MenuList& Menus() {
  static MenuList list;
  return list;
}

bool IsInstalled(const OpaqueMenuRef* menu) {
  if (!menu) return false;
  const auto& list = Menus();
  return std::find(list.bar.begin(), list.bar.end(), menu) != list.bar.end() ||
         std::find(list.submenus.begin(), list.submenus.end(), menu) != list.submenus.end();
}

screen::MenuItemModel* ItemOf(MenuRef menu, int item) {
  if (!menu || item < 1 || size_t(item) > menu->items.size()) return nullptr;
  // Items count from 1, so item 1 is items[0]. The pointer is good only until items are added to
  // or deleted from the menu.
  return &menu->items[size_t(item) - 1];
}

screen::MenuBarModel MenuBarModelOf(const MenuList& list) {
  screen::MenuBarModel model;
  // No null check is needed here: SetMenuBar and InsertMenu, which fill these lists, both turn
  // null menus away.
  for (MenuRef menu : list.bar) model.bar.push_back(*menu);
  for (MenuRef menu : list.submenus) model.submenus.push_back(*menu);
  model.highlightedMenu = list.highlighted;
  return model;
}

void MenuChanged(const OpaqueMenuRef* menu) {
  if (IsInstalled(menu)) TheScreen().ShowMenuBar(MenuBarModelOf(Menus()));
}

}  // namespace platform::toolbox

using namespace platform::toolbox;

MenuRef GetMenu(SInt16 resourceID) {
  auto& loaded = Loaded();
  // A second call gives the same record with the changes made to it since, not a fresh copy of the
  // resource.
  if (auto found = loaded.find(resourceID); found != loaded.end()) return found->second.get();
  const auto* resource = platform::resources::Current().FindMenu(resourceID);
  if (!resource) return nullptr;
  // The resource's record as it is, with its texts made valid UTF-8.
  auto menu = std::make_unique<OpaqueMenuRef>(OpaqueMenuRef{*resource});
  menu->title = ValidUtf8(menu->title);
  menu->emptyText = ValidUtf8(menu->emptyText);
  for (auto& item : menu->items) {
    item.text = ValidUtf8(item.text);
    // A separator is never left enabled, whatever the resource says, so it cannot be chosen.
    item.enabled = item.enabled && !item.separator;
    item.commandKey = char(std::toupper(static_cast<unsigned char>(item.commandKey)));
  }
  // Moving the unique_ptr into the map does not move the record itself, so the pointer returned
  // here is the one later calls find.
  return loaded.emplace(resourceID, std::move(menu)).first->second.get();
}

// The list handle holds the menu IDs of the bar, one SInt16 each.
MenuBarHandle GetNewMBar(SInt16 menuBarID) {
  const auto* resource = platform::resources::Current().FindMenuBar(menuBarID);
  if (!resource) return nullptr;
  std::vector<SInt16> ids;
  for (short id : resource->menus) {
    // IDs with no menu resource are left out; the others are loaded now, so SetMenuBar finds them
    // ready.
    if (GetMenu(id)) ids.push_back(id);
  }
  // With no IDs this is an empty handle, not null, so an empty bar can be told from a failure.
  Handle list = NewHandle(Size(ids.size() * sizeof(SInt16)));
  if (!list) return nullptr;
  if (!ids.empty()) std::memcpy(*list, ids.data(), ids.size() * sizeof(SInt16));
  return list;
}

void SetMenuBar(MenuBarHandle menuList) {
  if (!menuList) return;
  const Size size = GetHandleSize(menuList);
  // Whole IDs only: a handle of 7 bytes gives 3 IDs and the odd byte is ignored.
  std::vector<SInt16> ids(size_t(size) / sizeof(SInt16));
  if (!ids.empty()) std::memcpy(ids.data(), *menuList, ids.size() * sizeof(SInt16));
  auto& list = Menus();
  list.bar.clear();
  for (SInt16 id : ids) {
    MenuRef menu = GetMenu(id);
    if (!menu) continue;
    // A menu is in the bar or among the submenus, never both, so one that was a submenu moves. An
    // ID listed twice gets one place in the bar, the first.
    std::erase(list.submenus, menu);
    if (std::find(list.bar.begin(), list.bar.end(), menu) == list.bar.end()) list.bar.push_back(menu);
  }
  // The old title may be gone from the new bar. Nothing is shown yet: the new bar appears at
  // DrawMenuBar or the next change that redraws.
  list.highlighted = 0;
}

void DrawMenuBar() { TheScreen().ShowMenuBar(MenuBarModelOf(Menus())); }

void InsertMenu(MenuRef menu, MenuID beforeID) {
  // An installed menu stays where it is; to move it, delete it first and insert it again.
  if (!menu || IsInstalled(menu)) return;
  auto& list = Menus();
  if (beforeID == hierMenu) {
    list.submenus.push_back(menu);
  } else {
    // When no bar menu has this ID the search gives end(), and inserting there puts the menu last.
    auto before = std::find_if(list.bar.begin(), list.bar.end(), [&](MenuRef m) { return m->id == beforeID; });
    list.bar.insert(before, menu);
  }
  MenuChanged(menu);
}

void DeleteMenu(MenuID menuID) {
  MenuRef menu = GetMenuHandle(menuID);
  if (!menu) return;
  auto& list = Menus();
  // Only the lists forget the menu. Its record stays in Loaded, so the caller's MenuRef still
  // works and GetMenu gives it back as it was last changed.
  std::erase(list.bar, menu);
  std::erase(list.submenus, menu);
  if (list.highlighted == menuID) list.highlighted = 0;
  // Shown directly, since MenuChanged does nothing for a menu that is no longer installed.
  TheScreen().ShowMenuBar(MenuBarModelOf(list));
}

MenuRef GetMenuHandle(MenuID menuID) {
  const auto& list = Menus();
  // The bar is searched first, so it wins if a submenu has the same ID. A menu that is loaded but
  // not installed is not found.
  for (const auto* part : {&list.bar, &list.submenus}) {
    for (MenuRef menu : *part) {
      if (menu->id == menuID) return menu;
    }
  }
  return nullptr;
}

MenuID GetMenuID(MenuRef menu) { return menu ? menu->id : 0; }

void AppendMenu(MenuRef menu, ConstStr255Param data) {
  if (!menu || !data) return;
  // A Pascal string: the first byte is the length and the text follows it, with no closing null.
  const std::string_view all(reinterpret_cast<const char*>(data + 1), data[0]);
  size_t start = 0;
  // The test is <= so that the piece after the last ';' counts even when empty: "A;B" gives two
  // items, "A;" gives "A" and an empty one, and empty data gives one empty item.
  while (start <= all.size()) {
    const size_t end = std::min(all.find(';', start), all.size());
    menu->items.push_back(ParseItem(all.substr(start, end - start)));
    start = end + 1;
  }
  MenuChanged(menu);
}

UInt16 CountMenuItems(MenuRef menu) { return menu ? UInt16(menu->items.size()) : 0; }

void DeleteMenuItem(MenuRef menu, MenuItemIndex item) {
  if (!ItemOf(menu, item)) return;
  // The items after it move down by one, so a caller deleting several should go from the last to
  // the first.
  menu->items.erase(menu->items.begin() + (item - 1));
  MenuChanged(menu);
}

void SetMenuItemText(MenuRef menu, MenuItemIndex item, ConstStr255Param itemString) {
  auto* record = ItemOf(menu, item);
  if (!record || !itemString) return;
  // This text does not go through ParseItem, so '/', '(' and ';' are not treated as metacharacters
  // here.
  record->text = FromPascal(itemString);
  MenuChanged(menu);
}

void GetMenuItemText(MenuRef menu, MenuItemIndex item, Str255 itemString) {
  if (!itemString) return;
  // Cleared first, so a bad item number gives an empty string and not the buffer's old bytes.
  itemString[0] = 0;
  if (const auto* record = ItemOf(menu, item)) ToPascal(record->text, itemString);
}

namespace {

// Item 0 stands for the whole menu. The bar is shown again only on a change:
// the program sets every state before each menu selection.
void SetEnabled(MenuRef menu, MenuItemIndex item, bool enabled) {
  if (!menu) return;
  bool* state = nullptr;
  if (item == 0) {
    state = &menu->enabled;
  } else if (auto* record = ItemOf(menu, item)) {
    state = &record->enabled;
  }
  if (!state || *state == enabled) return;
  *state = enabled;
  MenuChanged(menu);
}

}  // namespace

void EnableMenuItem(MenuRef menu, MenuItemIndex item) { SetEnabled(menu, item, true); }

void DisableMenuItem(MenuRef menu, MenuItemIndex item) { SetEnabled(menu, item, false); }

Boolean IsMenuItemEnabled(MenuRef menu, MenuItemIndex item) {
  if (!menu) return false;
  if (item == 0) return menu->enabled;
  const auto* record = ItemOf(menu, item);
  // The menu's own state counts too. Disabling item 0 leaves the items' flags alone, so each has
  // its former state when the menu is enabled again.
  return record && record->enabled && menu->enabled;
}

void SetItemMark(MenuRef menu, short item, CharParameter markChar) {
  auto* record = ItemOf(menu, item);
  if (!record || record->mark == markChar) return;
  record->mark = markChar;
  MenuChanged(menu);
}

void CheckMenuItem(MenuRef menu, short item, Boolean checked) {
  SetItemMark(menu, item, checked ? CharParameter(checkMark) : CharParameter(noMark));
}

void GetItemMark(MenuRef menu, short item, CharParameter* markChar) {
  if (!markChar) return;
  const auto* record = ItemOf(menu, item);
  *markChar = record ? record->mark : CharParameter(noMark);
}

void SetItemCmd(MenuRef menu, short item, CharParameter cmdChar) {
  auto* record = ItemOf(menu, item);
  if (!record) return;
  // Upper case, as MenuKey compares: 'q' is stored as 'Q'. Zero takes the equivalent away, since
  // MenuKey never looks for key 0.
  record->commandKey = char(std::toupper(cmdChar & 0xFF));
  MenuChanged(menu);
}

void GetItemCmd(MenuRef menu, short item, CharParameter* cmdChar) {
  if (!cmdChar) return;
  const auto* record = ItemOf(menu, item);
  *cmdChar = record ? static_cast<unsigned char>(record->commandKey) : 0;
}
