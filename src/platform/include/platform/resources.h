// The application's resources: menu bars, menus, dialogs and alerts, loaded
// by type and ID.
//
// They are written in a small text format (see resources/README.md) and
// compiled into the binary; the resource library registers its text at
// start-up. Tests may install their own set instead.
#pragma once

#include "MacTypes.h"
#include "screen/screen.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::resources {

struct MenuItem {
  std::string text;
  char commandKey = 0;
  short submenuId = 0;
  bool enabled = true;
  bool separator = false;
};

struct Menu {
  short id = 0;
  std::string title;
  std::vector<MenuItem> items;
  // What the screen shows while the menu has no items (not an item).
  std::string emptyText{};
};

struct MenuBar {
  short id = 0;
  std::vector<short> menus;
};

struct DialogItem {
  screen::ItemKind kind = screen::ItemKind::kUserItem;
  Rect bounds{};  // relative to the window's content
  std::string text;
  long minimum = 0;
  long maximum = 0;
  long value = 0;
  bool enabled = true;
};

struct Dialog {
  short id = 0;
  std::string title;
  Rect bounds{};  // the content's size; the Toolbox places the window
  short variant = 0;
  bool visible = true;
  std::vector<DialogItem> items;  // item n is items[n - 1]
};

struct Alert {
  short id = 0;
  std::string title;
  screen::AlertKind kind = screen::AlertKind::kNote;
  std::vector<std::string> lines;
  std::vector<std::string> buttons;
};

struct ResourceSet {
  std::vector<MenuBar> menuBars;
  std::vector<Menu> menus;
  std::vector<Dialog> dialogs;
  std::vector<Alert> alerts;

  const MenuBar* FindMenuBar(short id) const;
  const Menu* FindMenu(short id) const;
  const Dialog* FindDialog(short id) const;
  const Alert* FindAlert(short id) const;
};

struct ParseResult {
  std::optional<ResourceSet> resources;
  std::string error;  // "line N: what is wrong" when resources is empty
};

// Reads the text format.
ParseResult Parse(std::string_view text);

// Registers the application's resource text; called once by the resource
// library at start-up. Returns true so that it can initialise a constant.
bool RegisterApplicationResources(std::string_view text);

// The set the Toolbox loads from: a test's, else the application's, else an
// empty set (when the application's text does not parse, too).
const ResourceSet& Current();
// Test seam: loads from `resources` from now on (already loaded menus stay).
void Install(ResourceSet resources);
// Back to the application's resources.
void UseApplicationResources();

}  // namespace platform::resources
