// SPDX-License-Identifier: GPL-3.0-or-later
// Gestalt: the selectors this system answers.
#include "Gestalt.h"
#include "toolbox/testing.h"

#include <algorithm>
#include <vector>

namespace {

// Answers a single selector, and only while it is not hidden: HideGestaltSelector edits this list
// and Gestalt searches it before its switch, so a hidden selector gets the same error as an
// unknown one.
std::vector<OSType> gHidden;

}  // namespace

namespace platform::testing {

void HideGestaltSelector(OSType selector, bool hidden) {
  // Taken out first, so hiding twice still leaves one entry.
  std::erase(gHidden, selector);
  if (hidden) gHidden.push_back(selector);
}

}  // namespace platform::testing

OSErr Gestalt(OSType selector, SInt32* response) {
  if (!response) return paramErr;
  if (std::find(gHidden.begin(), gHidden.end(), selector) != gHidden.end()) return gestaltUndefSelectorErr;
  switch (selector) {
    case gestaltAppleEventsAttr:
      *response = 1 << gestaltAppleEventsPresent;
      return noErr;
    default:
      return gestaltUndefSelectorErr;
  }
}
