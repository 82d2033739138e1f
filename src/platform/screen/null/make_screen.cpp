// SPDX-License-Identifier: GPL-3.0-or-later
// The null screen as the binary's screen: compiled into each binary that
// chooses it (plotfeed_use_screen(target null)), never into a library.
#include "null_screen.h"

namespace platform::screen {

std::unique_ptr<Screen> MakeScreen(InputSink&) { return std::make_unique<null::NullScreen>(); }

// There is no window system behind it: no window can be shown.
bool CanMakeScreen(int, const char* const[]) { return false; }

}  // namespace platform::screen
