// SPDX-License-Identifier: GPL-3.0-or-later
// The headless screen as the binary's screen: compiled into each binary that
// chooses it (plotfeed_use_screen(target headless)), never into a library.
#include "headless_screen.h"

namespace platform::screen {

std::unique_ptr<Screen> MakeScreen(InputSink& sink) { return std::make_unique<headless::HeadlessScreen>(sink); }

bool CanMakeScreen(int, const char* const[]) { return true; }

}  // namespace platform::screen
