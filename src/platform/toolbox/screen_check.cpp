// SPDX-License-Identifier: GPL-3.0-or-later
// CanShowWindows: the question asked of the binary's screen before it is made.
#include "MacWindows.h"
#include "screen/screen.h"

Boolean CanShowWindows(int argc, const char* const argv[]) { return platform::screen::CanMakeScreen(argc, argv); }
