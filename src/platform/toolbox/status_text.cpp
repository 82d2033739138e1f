// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's status text. The main window belongs to the screen, so
// the text goes straight to it; invalid UTF-8 is replaced, never passed on.
#include "MacWindows.h"
#include "corefoundation/cf_object.h"
#include "toolbox/toolbox.h"

void SetStatusText(CFStringRef text) {
  platform::toolbox::TheScreen().ShowStatus(platform::toolbox::ValidUtf8(platform::cf::Utf8(text)));
}
