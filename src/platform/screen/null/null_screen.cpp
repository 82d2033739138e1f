// SPDX-License-Identifier: GPL-3.0-or-later
#include "null_screen.h"

namespace platform::screen::null {

void NullScreen::Wait(std::span<pollfd> fds, std::chrono::steady_clock::time_point deadline) {
  using Clock = std::chrono::steady_clock;
  for (;;) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    const int timeout = left <= 0 ? 0 : left > 60'000 ? 60'000 : int(left);
    const int ready = poll(fds.data(), fds.size(), timeout);
    // A ready descriptor or a signal (EINTR) ends the wait early: the caller
    // looks at its sources and flags before it waits again.
    if (ready != 0 || Clock::now() >= deadline) return;
  }
}

}  // namespace platform::screen::null
