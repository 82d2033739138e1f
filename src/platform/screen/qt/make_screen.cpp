// SPDX-License-Identifier: GPL-3.0-or-later
// The Qt screen as the binary's screen: compiled into each binary that
// chooses it (plotfeed_use_screen(target qt)), never into a library.
#include "display_check.h"
#include "qt_screen.h"

namespace platform::screen {

std::unique_ptr<Screen> MakeScreen(InputSink& sink) { return std::make_unique<qt::QtScreen>(sink); }

bool CanMakeScreen(int argc, const char* const argv[]) {
  return qt::CanReachWindowSystem(qt::ProcessDisplayEnvironment(argc, argv));
}

}  // namespace platform::screen
