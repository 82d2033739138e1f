// SPDX-License-Identifier: GPL-3.0-or-later
// The application's resources: menu bars, menus, dialogs and alerts, loaded
// by type and ID.
//
// They are written in a small text format (resources/README.md describes it;
// resource_parser.h reads it) and compiled into the binary; the resource
// library registers its text at start-up. Tests may install their own set.
#pragma once

#include "../private_header.h"

#include "MacTypes.h"
#include "screen/screen.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::resources {

struct MenuBar {
  short id = 0;
  std::vector<short> menus;
};

using Menu = screen::MenuModel;
using Dialog = screen::WindowModel;  // the content's size in bounds, top left 0, 0
using Alert = screen::AlertModel;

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

// Registers the application's resource text; called once by the resource
// library at start-up. Returns true so that it can initialise a constant.
bool RegisterApplicationResources(std::string_view text);

// Puts every text of `set` (titles, items, lines, buttons) into the user's
// language (LocalizedText, context "Resources"); texts without a translation
// stay as they are.
void TranslateResources(ResourceSet& set);

// The set the Toolbox loads from: a test's (platform::testing::
// InstallResources) as installed, else the application's in the user's
// language, else an empty set (when the
// application's text does not parse, too).
const ResourceSet& Current();

}  // namespace platform::resources
