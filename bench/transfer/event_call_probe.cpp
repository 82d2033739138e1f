// SPDX-License-Identifier: GPL-3.0-or-later
#include "event_call_probe.h"

#include "bench_support.h"
#include "Events.h"
#include "MacWindows.h"

namespace bench {
namespace {

constexpr double kRanOutSeconds = 4.0 / 60.0;

EventCallCounts gCounts;
bool gInPoll = false;
Clock::time_point gPollStart;

// Only waits with a window in front count: the progress dialog is up, so the
// wait is the job's (the main loop's own sleep of 4 ticks would count as a
// poll that ran out).
bool gCountPoll = false;

void Count(double seconds) {
  gCounts.seconds += seconds;
  if (seconds >= kRanOutSeconds) ++gCounts.ranOut;
}

void EndPoll() {
  if (!gInPoll) return;
  gInPoll = false;
  if (gCountPoll) Count(Seconds(Clock::now() - gPollStart));
}

}  // namespace

void ResetEventCallCounts() {
  gCounts = {};
  gInPoll = false;
}

EventCallCounts ReadEventCallCounts() {
  EndPoll();
  return gCounts;
}

}  // namespace bench

// The linker's names for the two calls (C++ linkage).
extern "C" {
Boolean __real__Z10EventAvailtP11EventRecord(EventMask mask, EventRecord* event);
Boolean __real__Z13WaitNextEventtP11EventRecordjP15OpaqueRgnHandle(EventMask mask, EventRecord* event, UInt32 sleep,
                                                                   RgnHandle mouseRgn);

Boolean __wrap__Z10EventAvailtP11EventRecord(EventMask mask, EventRecord* event) {
  if (!bench::gInPoll) {
    bench::gInPoll = true;
    bench::gCountPoll = FrontWindow() != nullptr;
    bench::gPollStart = bench::Clock::now();
  }
  return __real__Z10EventAvailtP11EventRecord(mask, event);
}

Boolean __wrap__Z13WaitNextEventtP11EventRecordjP15OpaqueRgnHandle(EventMask mask, EventRecord* event, UInt32 sleep,
                                                                   RgnHandle mouseRgn) {
  bench::EndPoll();
  ++bench::gCounts.waits;
  const bool dialogUp = FrontWindow() != nullptr;
  if (dialogUp) ++bench::gCounts.waitsWithWindow;
  const auto start = bench::Clock::now();
  const Boolean got = __real__Z13WaitNextEventtP11EventRecordjP15OpaqueRgnHandle(mask, event, sleep, mouseRgn);
  if (dialogUp) bench::Count(bench::Seconds(bench::Clock::now() - start));
  return got;
}
}
