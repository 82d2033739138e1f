// The Qt screen as the binary's screen: compiled into each binary that
// chooses it (plotfeed_use_screen(target qt)), never into a library.
#include "qt_screen.h"

namespace platform::screen {

std::unique_ptr<Screen> MakeScreen(InputSink& sink) { return std::make_unique<qt::QtScreen>(sink); }

}  // namespace platform::screen
