// SPDX-License-Identifier: GPL-3.0-or-later
// The resources in the user's language: every text the resource text holds
// goes through LocalizedText where the set is loaded, so the program's code
// reads its menus, dialog and alerts in the user's language unchanged.
#include "LocalizedText.h"
#include "toolbox/resources.h"

namespace platform::resources {
namespace {

// The context under which the catalogues keep the resources' texts.
constexpr const char* kContext = "Resources";

void Translate(std::string& text) {
  if (!text.empty()) text = LocalizedText(kContext, text.c_str());
}

}  // namespace

void TranslateResources(ResourceSet& set) {
  for (Menu& menu : set.menus) {
    Translate(menu.title);
    Translate(menu.emptyText);
    for (auto& item : menu.items) Translate(item.text);
  }
  for (Dialog& dialog : set.dialogs) {
    Translate(dialog.title);
    for (auto& item : dialog.items) Translate(item.text);
  }
  for (Alert& alert : set.alerts) {
    Translate(alert.title);
    for (auto& line : alert.lines) Translate(line);
    for (auto& button : alert.buttons) Translate(button);
  }
}

}  // namespace platform::resources
