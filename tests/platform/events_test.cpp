// SPDX-License-Identifier: GPL-3.0-or-later
// The event queue: masks and order, waiting with the run loop's sources,
// EventAvail, FlushEvents, ticks, and signals as the quit event.
#include "AppleEvents.h"
#include "Dialogs.h"
#include "Events.h"
#include "pipe_source.h"
#include "corefoundation/run_loop.h"
#include "toolbox/toolbox.h"
#include "scripted_user.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using plotfeed::testing::ScriptedUser;

// Fills in only the kind and the message; time, place and modifiers remain zero.
EventRecord Input(EventKind what, UInt32 message = 0) {
  EventRecord event{};
  event.what = what;
  event.message = message;
  return event;
}

// Puts the record straight into the Toolbox's queue without going through the screen. The tests
// that use it create a ScriptedUser first.
void Post(EventKind what, UInt32 message = 0) { platform::toolbox::Sink().PostEvent(Input(what, message)); }

// Everything WaitNextEvent hands out for `mask` with no sleep, in order.
std::vector<EventKind> Drain(EventMask mask) {
  // Each round takes one event off the queue, and the loop ends at the first false return. Events
  // outside the mask are left, so a second call with another mask shows what the first one passed
  // over.
  std::vector<EventKind> kinds;
  EventRecord event;
  while (WaitNextEvent(mask, &event, 0, nullptr)) kinds.push_back(event.what);
  return kinds;
}

using support::PipeSource;

// A source with nothing to wait on but a time-out of its own.
class TimeoutSource final : public platform::cf::RunLoopSource {
 public:
  // Adds no descriptor, so only the time-out below can lead to this source being run.
  void CollectPollFds(std::vector<pollfd>&) override {}
  // Gives 20 ms each time it is asked, far less than the ten-second sleep in the test that uses
  // it.
  std::optional<std::chrono::milliseconds> NextTimeout() override { return std::chrono::milliseconds(20); }
  // Records whether the run came without any ready descriptor, which is how a source can tell its
  // time-out from input.
  void Perform(std::span<const pollfd> ready) override {
    ++runs;
    emptyReady = ready.empty();
  }
  int runs = 0;
  bool emptyReady = false;
};

double SecondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// At 60 ticks a second. Tests that pass this as the sleep and then demand less than two seconds
// fail, rather than hang, if the call sleeps its full time.
constexpr UInt32 kTenSeconds = 600;  // ticks

}  // namespace

struct MaskCase {
  const char* name;
  std::vector<EventKind> posted;
  EventMask mask;
  std::vector<EventKind> taken;
  friend void PrintTo(const MaskCase& c, std::ostream* os) { *os << c.name; }
};

class EventMasks : public testing::TestWithParam<MaskCase> {};

TEST_P(EventMasks, TakeOnlyTheKindsInTheMaskInPostingOrder) {
  ScriptedUser user;
  for (EventKind kind : GetParam().posted) Post(kind);
  EXPECT_EQ(Drain(GetParam().mask), GetParam().taken);
}

// 0xFF7F is all 16 bits except bit 7, the one for diskEvt, so both disk events are passed over.
// The lists of taken kinds keep the posting order even where skipped events lie in between.
INSTANTIATE_TEST_SUITE_P(
    Queue, EventMasks,
    testing::Values(
        MaskCase{
            "Every", {keyDown, mouseDown, autoKey, updateEvt}, everyEvent, {keyDown, mouseDown, autoKey, updateEvt}},
        MaskCase{"KeysOnly", {mouseDown, keyDown, mouseUp, autoKey}, keyDownMask | autoKeyMask, {keyDown, autoKey}},
        MaskCase{"AllButDisk", {diskEvt, keyDown, diskEvt, mouseDown}, 0xFF7F, {keyDown, mouseDown}},
        MaskCase{"NoneInMask", {mouseDown, mouseUp}, keyDownMask, {}}, MaskCase{"EmptyMask", {mouseDown}, 0, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// The mouse event is first in the queue, yet the key mask reaches past it. The second call then
// finds the mouse event alone, since the key was really removed.
TEST(EventQueue, EventsOutsideTheMaskStayForALaterCall) {
  ScriptedUser user;
  Post(mouseDown);
  Post(keyDown, 'a');
  EXPECT_EQ(Drain(keyDownMask), std::vector<EventKind>{keyDown});
  EXPECT_EQ(Drain(everyEvent), std::vector<EventKind>{mouseDown});
}

// The Apple event is posted between the two others. With its bit cleared it is skipped and not
// lost, and it comes out once the mask asks for it.
TEST(EventQueue, HighLevelEventsComeInOrderAndOnlyWithTheirMaskBit) {
  ScriptedUser user;
  Post(keyDown);
  user.screen().PostAppleEvent(kAEOpenApplication);
  Post(mouseDown);
  EXPECT_EQ(Drain(everyEvent & ~highLevelEventMask), (std::vector<EventKind>{keyDown, mouseDown}));
  EXPECT_EQ(Drain(highLevelEventMask), std::vector<EventKind>{kHighLevelEvent});
}

TEST(EventQueue, KeyRecordsCarryCharacterVirtualKeyAndModifiers) {
  ScriptedUser user;
  user.PressCommandKey('s');
  user.PressEscape();
  EventRecord event;
  ASSERT_TRUE(WaitNextEvent(everyEvent, &event, 0, nullptr));
  EXPECT_EQ(event.what, keyDown);
  EXPECT_EQ(event.message & charCodeMask, UInt32('s'));
  EXPECT_EQ(event.modifiers & cmdKey, cmdKey);
  EXPECT_NE(event.when, 0u);
  ASSERT_TRUE(WaitNextEvent(everyEvent, &event, 0, nullptr));
  // The message holds the character in its lowest byte and the virtual key code in the next one,
  // hence the shift by 8. 0x35 is the Escape key.
  EXPECT_EQ((event.message & keyCodeMask) >> 8, 0x35u);
  // The Command key of the first event must not carry over into the second.
  EXPECT_EQ(event.modifiers & cmdKey, 0);
}

TEST(WaitNextEvent, ReturnsAQueuedEventAtOnce) {
  ScriptedUser user;
  Post(keyDown);
  const auto start = Clock::now();
  EventRecord event;
  EXPECT_TRUE(WaitNextEvent(everyEvent, &event, kTenSeconds, nullptr));
  EXPECT_LT(SecondsSince(start), 2.0);
}

TEST(WaitNextEvent, ReturnsInputPostedWhileItWaits) {
  ScriptedUser user;
  // The key is posted only once the call has begun its first wait, so this covers waking up from
  // the sleep and not finding an event already queued.
  user.AtWait(1, [](ScriptedUser& u) { u.PressKey('x'); });
  const auto start = Clock::now();
  EventRecord event;
  ASSERT_TRUE(WaitNextEvent(everyEvent, &event, kTenSeconds, nullptr));
  EXPECT_EQ(event.message & charCodeMask, UInt32('x'));
  EXPECT_LT(SecondsSince(start), 2.0);
}

TEST(WaitNextEvent, ReturnsFalseWithANullEventAfterItsSleep) {
  ScriptedUser user;
  const auto start = Clock::now();
  EventRecord event;
  // Set to a real kind so that the null event expected below must have been written by the call.
  // The lower time bound leaves 10 ms of tolerance.
  event.what = mouseDown;
  EXPECT_FALSE(WaitNextEvent(everyEvent, &event, 6, nullptr));
  const double waited = SecondsSince(start);
  EXPECT_EQ(event.what, nullEvent);
  EXPECT_GE(waited, 0.09);  // 6 ticks are 100 ms
  EXPECT_LT(waited, 5.0);
}

// Serving a source is not an event, so the call returns false but gives control back long before
// its sleep ends. A caller must therefore not take false to mean that the whole time has passed.
TEST(WaitNextEvent, ReturnsEarlyOnceASourceWasServed) {
  ScriptedUser user;
  auto* source = new PipeSource;
  CFRunLoopAddSource(CFRunLoopGetCurrent(), source, kCFRunLoopDefaultMode);
  // The descriptor becomes ready while the call waits.
  user.AtWait(1, [source](ScriptedUser&) { source->Fire(); });
  const auto start = Clock::now();
  EventRecord event;
  EXPECT_FALSE(WaitNextEvent(everyEvent, &event, kTenSeconds, nullptr));
  EXPECT_LT(SecondsSince(start), 2.0);
  EXPECT_EQ(source->runs, 1);
  // The source leaves the run loop before the test gives up its own reference with CFRelease,
  // which takes the place of a delete.
  CFRunLoopRemoveSource(CFRunLoopGetCurrent(), source, kCFRunLoopDefaultMode);
  CFRelease(source);
}

// The 20 ms time-out cuts the ten-second sleep short. The call returns after the source has run
// once, although the source would offer another time-out straight away.
TEST(WaitNextEvent, RunsASourceWhoseOwnTimeOutRanOut) {
  ScriptedUser user;
  auto* source = new TimeoutSource;
  CFRunLoopAddSource(CFRunLoopGetCurrent(), source, kCFRunLoopDefaultMode);
  const auto start = Clock::now();
  EventRecord event;
  EXPECT_FALSE(WaitNextEvent(everyEvent, &event, kTenSeconds, nullptr));
  EXPECT_LT(SecondsSince(start), 2.0);
  EXPECT_EQ(source->runs, 1);
  EXPECT_TRUE(source->emptyReady);
  CFRunLoopRemoveSource(CFRunLoopGetCurrent(), source, kCFRunLoopDefaultMode);
  CFRelease(source);
}

TEST(WaitNextEvent, ASourceInAnotherModeIsNeverServed) {
  ScriptedUser user;
  auto* source = new PipeSource;
  CFRunLoopAddSource(CFRunLoopGetCurrent(), source, CFSTR("OtherMode"));
  // Fired before the wait, so the descriptor is ready the whole time and only the mode keeps the
  // source from running. The sleep of 3 ticks is 50 ms.
  source->Fire();
  EventRecord event;
  EXPECT_FALSE(WaitNextEvent(everyEvent, &event, 3, nullptr));
  EXPECT_EQ(source->runs, 0);
  CFRelease(source);
}

// Unlike WaitNextEvent, Delay does not return early when a source has been served or a key
// arrives. It serves the source once, sits out its time, and the key can still be taken
// afterwards.
TEST(Delay, WaitsItsTicksServingSourcesAndLeavesInputQueued) {
  ScriptedUser user;
  auto* source = new PipeSource;
  CFRunLoopAddSource(CFRunLoopGetCurrent(), source, kCFRunLoopDefaultMode);
  // Input and a ready source during the wait end neither the wait nor stay unserved.
  user.AtWait(1, [source](ScriptedUser& u) {
    u.PressKey('x');
    source->Fire();
  });
  const auto start = Clock::now();
  UInt32 finalTicks = 0;
  Delay(6, &finalTicks);
  EXPECT_GE(SecondsSince(start), 0.09);  // 6 ticks are 100 ms
  EXPECT_EQ(source->runs, 1);
  EXPECT_NE(finalTicks, 0u);
  EventRecord event;
  ASSERT_TRUE(WaitNextEvent(keyDownMask, &event, 0, nullptr));
  EXPECT_EQ(event.message & charCodeMask, UInt32('x'));
  CFRunLoopRemoveSource(CFRunLoopGetCurrent(), source, kCFRunLoopDefaultMode);
  CFRelease(source);
}

// Looking twice finds the same event, so a look removes nothing. Only WaitNextEvent takes it,
// after which the next look fails and writes a null event.
TEST(EventAvail, LeavesTheEventQueued) {
  ScriptedUser user;
  Post(keyDown, 'k');
  EventRecord peeked, taken;
  ASSERT_TRUE(EventAvail(keyDownMask | autoKeyMask, &peeked));
  ASSERT_TRUE(EventAvail(everyEvent, &peeked));
  EXPECT_EQ(peeked.message, UInt32('k'));
  ASSERT_TRUE(WaitNextEvent(everyEvent, &taken, 0, nullptr));
  EXPECT_EQ(taken.message, UInt32('k'));
  EXPECT_FALSE(EventAvail(everyEvent, &peeked));
  EXPECT_EQ(peeked.what, nullEvent);
}

// The first look finds the pipe quiet and runs nothing. After Fire the source runs once within the
// call, yet the result stays false because no event was queued.
TEST(EventAvail, ServesReadySourcesWithoutWaiting) {
  ScriptedUser user;
  auto* source = new PipeSource;
  CFRunLoopAddSource(CFRunLoopGetCurrent(), source, kCFRunLoopDefaultMode);
  EventRecord event;
  EXPECT_FALSE(EventAvail(everyEvent, &event));
  EXPECT_EQ(source->runs, 0);
  source->Fire();
  EXPECT_FALSE(EventAvail(everyEvent, &event));
  EXPECT_EQ(source->runs, 1);
  CFRunLoopRemoveSource(CFRunLoopGetCurrent(), source, kCFRunLoopDefaultMode);
  CFRelease(source);
}

// The expected list holds what a full Drain still finds after the flush, in queue order.
struct FlushCase {
  const char* name;
  std::vector<EventKind> posted;
  EventMask mask;
  EventMask stop;
  std::vector<EventKind> left;
  friend void PrintTo(const FlushCase& c, std::ostream* os) { *os << c.name; }
};

class FlushEventsCases : public testing::TestWithParam<FlushCase> {};

TEST_P(FlushEventsCases, RemovesMaskedKindsUpToTheStopKind) {
  ScriptedUser user;
  for (EventKind kind : GetParam().posted) Post(kind);
  FlushEvents(GetParam().mask, GetParam().stop);
  EXPECT_EQ(Drain(everyEvent), GetParam().left);
}

// A stop mask of 0 lets the flush go through the whole queue. In the last row the first key is
// removed, the mouse event matches the stop mask and ends the flush, and the second key behind it
// survives although its kind is in the mask.
INSTANTIATE_TEST_SUITE_P(
    Queue, FlushEventsCases,
    testing::Values(
        FlushCase{"Everything", {keyDown, mouseDown, autoKey}, everyEvent, 0, {}},
        FlushCase{"OnlyKeys", {keyDown, mouseDown, autoKey}, keyDownMask | autoKeyMask, 0, {mouseDown}},
        FlushCase{"StopsAtStopKind", {keyDown, mouseDown, keyDown}, keyDownMask, mDownMask, {mouseDown, keyDown}}),
    [](const auto& info) { return std::string(info.param.name); });

// The mask includes the bit for high-level events, but the quit event still survives, so clearing
// stale input does not swallow a request to quit.
TEST(FlushEvents, LeavesHighLevelEvents) {
  ScriptedUser user;
  Post(keyDown);
  user.screen().PostAppleEvent(kAEQuitApplication);
  FlushEvents(everyEvent, 0);
  EXPECT_EQ(Drain(everyEvent), std::vector<EventKind>{kHighLevelEvent});
}

TEST(TickCount, CountsSixtiethsOfASecond) {
  const UInt32 start = TickCount();
  usleep(200000);
  // The subtraction is unsigned, so the difference stays right even if the count wraps in between.
  // The upper bound of 300 ticks, five seconds, allows for a slow machine.
  const UInt32 elapsed = TickCount() - start;
  EXPECT_GE(elapsed, 11u);  // 12 ticks, less one for where the count stood
  EXPECT_LT(elapsed, 300u);
}

class QuitSignals : public testing::TestWithParam<int> {};

// The order matters: without the Toolbox's handling in place, the default action of either signal
// would end the test process.
TEST_P(QuitSignals, ArriveAsTheQuitAppleEvent) {
  ScriptedUser user;  // the Toolbox (and its signal pipe) exists from here on
  ASSERT_EQ(raise(GetParam()), 0);
  EventRecord event;
  ASSERT_TRUE(WaitNextEvent(everyEvent, &event, kTenSeconds, nullptr));
  EXPECT_EQ(event.what, kHighLevelEvent);
  EXPECT_EQ(event.message, UInt32(kCoreEventClass));
  // The event's id travels in the where field, its high half in v and its low half in h. The casts
  // to UInt16 keep a negative half from spreading its sign bits. For 'quit', 0x71756974, v is
  // 0x7175 and h is 0x6974.
  const UInt32 id = (UInt32(UInt16(event.where.v)) << 16) | UInt16(event.where.h);
  EXPECT_EQ(id, UInt32(kAEQuitApplication));
  EXPECT_FALSE(WaitNextEvent(everyEvent, &event, 0, nullptr)) << "one signal, one quit";
}

INSTANTIATE_TEST_SUITE_P(Toolbox, QuitSignals, testing::Values(SIGTERM, SIGINT));

// A program at rest: its last WaitNextEvent gave it a null event because the
// sleep ran out, and it has looked at nothing since. The next sleep running
// out would show it nothing new, so the wait goes on until something
// happens (here a source that turns ready late). Anything the program could
// be watching instead gets its null event at the end of the sleep, as before.
struct AfterNullCase {
  const char* name;
  // Done between the two calls; returns what to undo afterwards.
  std::function<std::function<void()>()> between;
  UInt32 sleep;
  bool waitsForTheSource;
  friend void PrintTo(const AfterNullCase& c, std::ostream* os) { *os << c.name; }
};

class AfterANullEvent : public testing::TestWithParam<AfterNullCase> {};

TEST_P(AfterANullEvent, TheNextSleepEndsOnTimeUnlessNothingCouldHaveChanged) {
  const AfterNullCase& c = GetParam();
  // Nobody at the screen: a scripted user acts only at the start of a wait.
  EventRecord event;
  ASSERT_FALSE(WaitNextEvent(everyEvent, &event, 1, nullptr));
  const std::function<void()> undo = c.between();

  auto* source = new PipeSource;
  CFRunLoopAddSource(CFRunLoopGetCurrent(), source, kCFRunLoopDefaultMode);
  // Long after any sleep of the cases has run out.
  std::thread late([source] {
    std::this_thread::sleep_for(std::chrono::seconds(2));
    source->Fire();
  });
  EXPECT_FALSE(WaitNextEvent(everyEvent, &event, c.sleep, nullptr));
  EXPECT_EQ(event.what, nullEvent);
  EXPECT_EQ(source->runs, c.waitsForTheSource ? 1 : 0);
  late.join();
  CFRunLoopRemoveSource(CFRunLoopGetCurrent(), source, kCFRunLoopDefaultMode);
  CFRelease(source);
  if (undo) undo();
}

INSTANTIATE_TEST_SUITE_P(
    WaitNextEvent, AfterANullEvent,
    testing::Values(
        AfterNullCase{"NothingLookedAt", [] { return std::function<void()>{}; }, 1, true},
        AfterNullCase{"ClockRead",
                      [] {
                        (void)TickCount();
                        return std::function<void()>{};
                      },
                      1, false},
        AfterNullCase{"QueueLookedAt",
                      [] {
                        EventRecord peeked;
                        (void)EventAvail(everyEvent, &peeked);
                        return std::function<void()>{};
                      },
                      1, false},
        AfterNullCase{"NoSleep", [] { return std::function<void()>{}; }, 0, false},
        AfterNullCase{"WindowOpen",
                      [] {
                        DialogRef dialog = GetNewDialog(128, nullptr, kFirstWindowOfClass);
                        return std::function<void()>([dialog] {
                          if (dialog) DisposeDialog(dialog);
                        });
                      },
                      1, false},
        AfterNullCase{"ScriptedUserSeated",
                      [] {
                        auto user = std::make_shared<ScriptedUser>();
                        return std::function<void()>([user]() mutable { user.reset(); });
                      },
                      1, false}),
    [](const auto& info) { return std::string(info.param.name); });
