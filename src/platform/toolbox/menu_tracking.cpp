// SPDX-License-Identifier: GPL-3.0-or-later
// Choosing from the menus: by the mouse (MenuSelect), by Command-key
// equivalents (MenuKey), and the highlight of the chosen title.
#include "Menus.h"
#include "corefoundation/run_loop.h"
#include "toolbox/menus.h"
#include "toolbox/toolbox.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <set>
#include <vector>

namespace {

using platform::toolbox::Menus;

MenuRef InstalledMenu(MenuID id) { return GetMenuHandle(id); }

// Whether `target` is `menu` or hangs from one of its items, at any depth;
// with `reachable`, only through enabled menus and items, as the user goes.
// `seen` guards against menus that lead to each other.
bool Leads(MenuRef menu, MenuID target, bool reachable, std::set<MenuID>& seen) {
  if (!menu || !seen.insert(menu->id).second) return false;
  if (reachable && !menu->enabled) return false;
  if (menu->id == target) return true;
  for (const auto& item : menu->items) {
    if (!item.submenuId || (reachable && !item.enabled)) continue;
    if (Leads(InstalledMenu(item.submenuId), target, reachable, seen)) return true;
  }
  return false;
}

// The bar menu whose title stands for `id`: itself, or the bar menu that a
// submenu hangs from; 0 when none.
MenuID BarTitleOf(MenuID id, bool reachable = false) {
  for (MenuRef menu : Menus().bar) {
    std::set<MenuID> seen;
    if (Leads(menu, id, reachable, seen)) return menu->id;
  }
  return 0;
}

// The descriptors of the main run loop's device watches, which end a menu
// tracking when they turn readable.
std::vector<int> DeviceChangeFds() {
  std::vector<int> fds;
  const auto polled = platform::cf::MainRunLoop().Prepare();
  for (const auto& [source, range] : polled.owners) {
    if (!source->ChangesListedDevices()) continue;
    for (size_t i = range.first; i < range.second; ++i) fds.push_back(polled.fds[i].fd);
  }
  return fds;
}

long Choice(MenuID menu, int item) { return (long(menu) << 16) | long(item & 0xFFFF); }

// The first enabled item of `menu` or of a submenu reached through an enabled
// item whose equivalent is `key`.
std::optional<long> FindKey(MenuRef menu, char key, std::set<MenuID>& seen) {
  if (!menu || !menu->enabled || !seen.insert(menu->id).second) return std::nullopt;
  for (size_t i = 0; i < menu->items.size(); ++i) {
    const auto& item = menu->items[i];
    if (!item.enabled) continue;
    if (item.commandKey == key && !item.submenuId) return Choice(menu->id, int(i + 1));
    if (item.submenuId) {
      if (auto found = FindKey(InstalledMenu(item.submenuId), key, seen)) return found;
    }
  }
  return std::nullopt;
}

}  // namespace

void HiliteMenu(MenuID menuID) {
  auto& list = Menus();
  const MenuID title = menuID == 0 ? 0 : BarTitleOf(menuID);
  if (menuID != 0 && title == 0) return;  // not installed: nothing to light
  if (list.highlighted == title) return;
  list.highlighted = title;
  platform::toolbox::TheScreen().ShowMenuBar(platform::toolbox::MenuBarModelOf(list));
}

long MenuSelect(Point startPt) {
  auto& screen = platform::toolbox::TheScreen();
  platform::toolbox::RedrawInvalidItems();
  screen.WatchDeviceChanges(DeviceChangeFds());
  const long choice = screen.TrackMenu(platform::toolbox::MenuBarModelOf(Menus()), startPt);
  const MenuID id = MenuID(choice >> 16);
  const int item = int(choice & 0xFFFF);
  // Only an enabled item of a menu the user can reach is a choice.
  MenuRef menu = id ? InstalledMenu(id) : nullptr;
  const auto* record = platform::toolbox::ItemOf(menu, item);
  if (!record || !record->enabled || record->submenuId || !BarTitleOf(id, true)) return 0;
  HiliteMenu(id);
  return Choice(id, item);
}

long MenuKey(CharParameter ch) {
  const char key = char(std::toupper(ch & 0xFF));
  if (key == 0) return 0;
  for (MenuRef menu : Menus().bar) {
    std::set<MenuID> seen;
    if (auto found = FindKey(menu, key, seen)) {
      HiliteMenu(MenuID(*found >> 16));
      return *found;
    }
  }
  return 0;
}
