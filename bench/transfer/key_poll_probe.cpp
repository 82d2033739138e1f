#include "key_poll_probe.h"

#include "bench_support.h"
#include "Events.h"
#include "MacWindows.h"

namespace bench {
namespace {

// 5 ticks' polls start on a tick boundary of TickCount, so a poll that runs
// out lasts between 4 and 5 ticks of real time.
constexpr double kLongPollSeconds = 4.0 / 60.0;

KeyPollCounts gCounts;
bool gInPoll = false;
Clock::time_point gPollStart;

void EndPoll() {
  if (!gInPoll) return;
  gInPoll = false;
  const double seconds = Seconds(Clock::now() - gPollStart);
  gCounts.pollSeconds += seconds;
  if (seconds >= kLongPollSeconds) ++gCounts.longPolls;
}

}  // namespace

void ResetKeyPollCounts() {
  gCounts = {};
  gInPoll = false;
}

KeyPollCounts ReadKeyPollCounts() {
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
    ++bench::gCounts.polls;
  }
  return __real__Z10EventAvailtP11EventRecord(mask, event);
}

Boolean __wrap__Z13WaitNextEventtP11EventRecordjP15OpaqueRgnHandle(EventMask mask, EventRecord* event, UInt32 sleep,
                                                                   RgnHandle mouseRgn) {
  bench::EndPoll();
  ++bench::gCounts.waits;
  if (FrontWindow() != nullptr) ++bench::gCounts.waitsWithWindow;
  return __real__Z13WaitNextEventtP11EventRecordjP15OpaqueRgnHandle(mask, event, sleep, mouseRgn);
}
}
