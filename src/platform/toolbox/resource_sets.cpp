// SPDX-License-Identifier: GPL-3.0-or-later
// The resource sets the Toolbox loads from: the application's, registered
// at start-up, and one a test installs in its place.
#include "toolbox/resource_parser.h"
#include "toolbox/resources.h"
#include "toolbox/testing.h"

#include <algorithm>
#include <optional>

namespace platform::resources {
namespace {

template <typename T>
const T* FindIn(const std::vector<T>& list, short id) {
  auto found = std::find_if(list.begin(), list.end(), [&](const T& r) { return r.id == id; });
  return found == list.end() ? nullptr : &*found;
}

struct Sets {
  std::optional<ResourceSet> installed;
  std::optional<ResourceSet> application;
  // Translated at the first load rather than at registration, which runs
  // before main (and before anything may ask Qt for a catalogue).
  bool applicationTranslated = false;
  ResourceSet empty;
};

Sets& TheSets() {
  static Sets sets;
  return sets;
}

}  // namespace

const MenuBar* ResourceSet::FindMenuBar(short id) const { return FindIn(menuBars, id); }
const Menu* ResourceSet::FindMenu(short id) const { return FindIn(menus, id); }
const Dialog* ResourceSet::FindDialog(short id) const { return FindIn(dialogs, id); }
const Alert* ResourceSet::FindAlert(short id) const { return FindIn(alerts, id); }

bool RegisterApplicationResources(std::string_view text) {
  // Text that does not parse leaves the application without resources; the
  // resource tests parse the real text, so this is caught at build time.
  TheSets().application = Parse(text).resources;
  TheSets().applicationTranslated = false;
  return true;
}

const ResourceSet& Current() {
  auto& sets = TheSets();
  if (sets.installed) return *sets.installed;
  if (sets.application) {
    if (!sets.applicationTranslated) {
      TranslateResources(*sets.application);
      sets.applicationTranslated = true;
    }
    return *sets.application;
  }
  return sets.empty;
}

}  // namespace platform::resources

namespace platform::testing {

void InstallResources(resources::ResourceSet resources) { resources::TheSets().installed = std::move(resources); }

void UseApplicationResources() { resources::TheSets().installed.reset(); }

}  // namespace platform::testing
