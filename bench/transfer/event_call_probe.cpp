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

void Count(double seconds) {
  gCounts.seconds += seconds;
  if (seconds >= kRanOutSeconds) ++gCounts.ranOut;
}

void EndPoll() {
  if (!gInPoll) return;
  gInPoll = false;
  Count(Seconds(Clock::now() - gPollStart));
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
    bench::gPollStart = bench::Clock::now();
  }
  return __real__Z10EventAvailtP11EventRecord(mask, event);
}

Boolean __wrap__Z13WaitNextEventtP11EventRecordjP15OpaqueRgnHandle(EventMask mask, EventRecord* event, UInt32 sleep,
                                                                   RgnHandle mouseRgn) {
  bench::EndPoll();
  ++bench::gCounts.waits;
  if (FrontWindow() != nullptr) ++bench::gCounts.waitsWithWindow;
  const auto start = bench::Clock::now();
  const Boolean got = __real__Z13WaitNextEventtP11EventRecordjP15OpaqueRgnHandle(mask, event, sleep, mouseRgn);
  bench::Count(bench::Seconds(bench::Clock::now() - start));
  return got;
}
}
