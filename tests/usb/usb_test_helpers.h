// SPDX-License-Identifier: GPL-3.0-or-later
// Small helpers shared by the USB tests.
#pragma once

#include "corefoundation/run_loop.h"

#include <chrono>

namespace support {

// Runs the thread's run loop until `done` holds or `limit` has passed;
// returns whether it held.
template <typename Done>
bool RunLoopUntil(Done done, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    platform::cf::CurrentRunLoop().RunOnce(std::chrono::milliseconds(10));
  }
  return true;
}

}  // namespace support
