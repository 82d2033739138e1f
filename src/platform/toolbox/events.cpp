// SPDX-License-Identifier: GPL-3.0-or-later
// WaitNextEvent and EventAvail: take events from the queue, and while there
// is none, wait on the screen and the run loop's sources together.
#include "Events.h"
#include "toolbox/event_queue.h"
#include "corefoundation/run_loop.h"
#include "toolbox/toolbox.h"
#include "toolbox/windows.h"

#include <algorithm>
#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;

// The longest wait one call makes; a larger sleep (up to 0xFFFFFFFF ticks)
// must not overflow the deadline.
constexpr auto kLongestWait = std::chrono::hours(24);

// Set when WaitNextEvent hands out a null event because its sleep ran out
// with nothing queued and no source run; cleared by anything the program
// could see change (an event, a source run, a look at the clock or the
// queue). While it stays set, the program has only waited since its last
// null event, and a null event at the end of the next sleep would show it
// nothing new.
bool gNothingNewSinceNull = false;

void NullEvent(EventRecord* event) {
  if (!event) return;
  *event = EventRecord{};
  event->what = nullEvent;
  event->when = platform::toolbox::Ticks();
}

// Whether this call may wait past its sleep, until something happens: the
// program looked at nothing since its last null event, has no window open
// (a window's job polls the devices it writes to between its waits), asked
// to give up the processor at all, and the screen's input ends a wait by
// itself. Run-loop sources (device changes, signals, a library's time-outs)
// and input still end the wait; the null event then comes as before.
bool MayWaitPastSleep(UInt32 sleep) {
  return gNothingNewSinceNull && sleep > 0 && platform::toolbox::WindowList().empty() &&
         platform::toolbox::TheScreen().MayWaitPastSleep();
}

// One turn: waits on the screen and the sources until `deadline`, then runs
// the sources that are ready. True when a source ran.
bool ServeOnce(Clock::time_point deadline) {
  auto& loop = platform::cf::CurrentRunLoop();
  auto set = loop.Prepare();
  auto until = deadline;
  std::optional<Clock::time_point> sourceDeadline;
  if (set.timeout) {
    sourceDeadline = Clock::now() + *set.timeout;
    until = std::min(until, *sourceDeadline);
  }
  for (auto& p : set.fds) p.revents = 0;
  platform::toolbox::TheScreen().Wait(set.fds, until);
  const bool timedOut = sourceDeadline && Clock::now() >= *sourceDeadline;
  return loop.Dispatch(set, timedOut);
}

Clock::time_point TicksFromNow(UInt32 ticks) {
  using Ticks = std::chrono::duration<long long, std::ratio<1, 60>>;
  const std::chrono::nanoseconds wait = std::min<std::chrono::nanoseconds>(
      std::chrono::duration_cast<std::chrono::nanoseconds>(Ticks(ticks)), kLongestWait);
  return Clock::now() + wait;
}

}  // namespace

Boolean WaitNextEvent(EventMask mask, EventRecord* event, UInt32 sleep, RgnHandle /*mouseRgn*/) {
  platform::toolbox::RedrawInvalidItems();
  const bool pastSleep = MayWaitPastSleep(sleep);
  const auto deadline = TicksFromNow(pastSleep ? 0xFFFFFFFF : sleep);
  gNothingNewSinceNull = false;
  while (true) {
    if (platform::toolbox::TakeEvent(mask, event, true)) return true;
    const bool served = ServeOnce(deadline);
    if (platform::toolbox::TakeEvent(mask, event, true)) return true;
    if (served) break;
    if (Clock::now() >= deadline) {
      gNothingNewSinceNull = true;
      break;
    }
  }
  NullEvent(event);
  return false;
}

Boolean EventAvail(EventMask mask, EventRecord* event) {
  platform::toolbox::NoteProgramLooked();
  // Let the screen and the ready sources in, without waiting.
  ServeOnce(Clock::now());
  if (platform::toolbox::TakeEvent(mask, event, false)) return true;
  NullEvent(event);
  return false;
}

void Delay(UInt32 numTicks, UInt32* finalTicks) {
  platform::toolbox::NoteProgramLooked();
  const auto deadline = TicksFromNow(numTicks);
  platform::toolbox::RedrawInvalidItems();
  // Input that arrives ends one turn early; the next turn waits again.
  while (Clock::now() < deadline) ServeOnce(deadline);
  if (finalTicks) *finalTicks = platform::toolbox::Ticks();
}

void FlushEvents(EventMask mask, EventMask stopMask) { platform::toolbox::Flush(mask, stopMask); }

namespace platform::toolbox {

void NoteProgramLooked() { gNothingNewSinceNull = false; }

}  // namespace platform::toolbox
