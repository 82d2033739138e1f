// The headless screen as the binary's screen. Kept apart from the screen
// itself so that a binary linking another screen does not pull this in.
#include "headless_screen.h"
#include "platform/toolbox.h"

namespace platform::screen {

std::unique_ptr<Screen> MakeScreen(InputSink& sink) { return std::make_unique<headless::HeadlessScreen>(sink); }

bool CanMakeScreen(int, const char* const[]) { return true; }

namespace headless {

HeadlessScreen& Get() {
  toolbox::TheScreen();
  return *Current();
}

}  // namespace headless
}  // namespace platform::screen
