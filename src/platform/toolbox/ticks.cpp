// SPDX-License-Identifier: GPL-3.0-or-later
// The tick clock: 1/60 s from the monotonic clock.
#include "Events.h"
#include "toolbox/toolbox.h"

#include <ctime>

namespace platform::toolbox {

UInt32 Ticks() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  // Wraps after about 2.3 years of uptime; callers take unsigned differences.
  const unsigned long long ticks = static_cast<unsigned long long>(now.tv_sec) * 60ULL +
                                   static_cast<unsigned long long>(now.tv_nsec) * 60ULL / 1000000000ULL;
  return static_cast<UInt32>(ticks);
}

}  // namespace platform::toolbox

UInt32 TickCount() {
  // A program that reads the clock between two waits may be timing
  // something: its next sleep ends on time.
  platform::toolbox::NoteProgramLooked();
  return platform::toolbox::Ticks();
}
