// SPDX-License-Identifier: GPL-3.0-or-later
#include "corefoundation/run_loop.h"
#include "corefoundation/testing.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <memory>

namespace platform::cf {

// Keeps a list of retained sources and serves them in passes: Prepare gathers their descriptors,
// poll waits, and Dispatch runs the owners of those that answered. Each thread gets its own loop
// on first use, and the CFRunLoop functions at the end work on these loops for the default mode
// only. CFRunLoopRunInMode repeats passes until a source ran, the time is up or no source is left.
// The list holds one reference per source, given back on removal or here.
RunLoop::~RunLoop() {
  for (RunLoopSource* source : sources_) source->Release();
}

void RunLoop::Add(RunLoopSource* source) {
  // Adding twice is a no-op, so a single Remove always balances the one Retain.
  if (!source || Contains(source)) return;
  source->Retain();
  sources_.push_back(source);
}

void RunLoop::Remove(RunLoopSource* source) {
  auto found = std::find(sources_.begin(), sources_.end(), source);
  if (found == sources_.end()) return;
  // Leaves the list before the release, which may destroy the source.
  sources_.erase(found);
  source->Release();
}

bool RunLoop::Contains(const RunLoopSource* source) const {
  return std::find(sources_.begin(), sources_.end(), source) != sources_.end();
}

size_t RunLoop::CountedSources() const {
  return size_t(
      std::count_if(sources_.begin(), sources_.end(), [](const RunLoopSource* s) { return !s->KeptForTheRun(); }));
}

RunLoop::PollSet RunLoop::Prepare() const {
  PollSet set;
  for (RunLoopSource* source : sources_) {
    // Ranges are indexes, since appending may move the vector. If the first source adds two
    // descriptors and the second one, they own [0, 2) and [2, 3).
    const size_t begin = set.fds.size();
    source->CollectPollFds(set.fds);
    set.owners.push_back({source, {begin, set.fds.size()}});
    if (auto limit = source->NextTimeout()) {
      if (!set.timeout || *limit < *set.timeout) set.timeout = *limit;
    }
  }
  return set;
}

bool RunLoop::Dispatch(const PollSet& polled, bool timedOut) {
  bool ran = false;
  // Walks the snapshot, not sources_, so Perform may add or remove sources without upsetting the
  // loop. A source added now waits for the next pass.
  for (const auto& [source, range] : polled.owners) {
    // A source run earlier in this pass may have removed another one.
    if (!Contains(source)) continue;
    std::span<const pollfd> mine(polled.fds.data() + range.first, range.second - range.first);
    // Any bit counts, including POLLERR and POLLHUP, which poll reports unasked.
    const bool ready = std::any_of(mine.begin(), mine.end(), [](const pollfd& p) { return p.revents != 0; });
    // After a time-out, each source that still names a limit runs, not just the one with the
    // smallest.
    if (!ready && !(timedOut && source->NextTimeout())) continue;
    source->Retain();  // it may remove itself while it runs
    source->Perform(ready ? mine : std::span<const pollfd>{});
    source->Release();
    ran = true;
  }
  return ran;
}

bool RunLoop::RunOnce(std::chrono::milliseconds timeout) {
  PollSet set = Prepare();
  if (set.timeout && *set.timeout < timeout) timeout = *set.timeout;
  // poll takes a negative time as "wait forever".
  if (timeout.count() < 0) timeout = std::chrono::milliseconds(0);
  int ready;
  do {
    ready = poll(set.fds.data(), set.fds.size(), int(timeout.count()));
  } while (ready < 0 && errno == EINTR);
  if (ready < 0) return false;
  return Dispatch(set, ready == 0 && set.timeout.has_value());
}

RunLoop& MainRunLoop() {
  // Initialised once even when several threads arrive together.
  static RunLoop* const loop = [] {
    auto* made = new RunLoop;
    made->MakeImmortal();
    return made;
  }();
  return *loop;
}

RunLoop& CurrentRunLoop() {
  // One run loop per thread, kept for the thread's life; the main thread's
  // is the one MainRunLoop gives to every thread.
  // Another thread's loop ends with the thread: a service that starts a
  // thread a job (the printer application) would otherwise keep one each.
  struct ThreadLoop {
    RunLoop* loop;
    std::unique_ptr<RunLoop> owned;
  };
  thread_local ThreadLoop current = [] {
    if (gettid() == getpid()) return ThreadLoop{&MainRunLoop(), nullptr};
    auto made = std::make_unique<RunLoop>();
    made->MakeImmortal();
    RunLoop* loop = made.get();
    return ThreadLoop{loop, std::move(made)};
  }();
  return *current.loop;
}

}  // namespace platform::cf

namespace platform::testing {

size_t RunLoopSourceCount() { return cf::CurrentRunLoop().CountedSources(); }

}  // namespace platform::testing

const CFRunLoopMode kCFRunLoopDefaultMode = CFSTR("kCFRunLoopDefaultMode");

CFRunLoopRef CFRunLoopGetCurrent() { return &platform::cf::CurrentRunLoop(); }

// The program only uses the default mode; sources added in another mode are
// never served, as on the original system when that mode never runs.
void CFRunLoopAddSource(CFRunLoopRef runLoop, CFRunLoopSourceRef source, CFRunLoopMode mode) {
  if (runLoop && CFEqual(mode, kCFRunLoopDefaultMode)) runLoop->Add(source);
}

void CFRunLoopRemoveSource(CFRunLoopRef runLoop, CFRunLoopSourceRef source, CFRunLoopMode mode) {
  if (runLoop && CFEqual(mode, kCFRunLoopDefaultMode)) runLoop->Remove(source);
}

Boolean CFRunLoopContainsSource(CFRunLoopRef runLoop, CFRunLoopSourceRef source, CFRunLoopMode mode) {
  return runLoop && CFEqual(mode, kCFRunLoopDefaultMode) && runLoop->Contains(source);
}

CFRunLoopRunResult CFRunLoopRunInMode(CFRunLoopMode mode, CFTimeInterval seconds, Boolean returnAfterSourceHandled) {
  using namespace std::chrono;
  platform::cf::RunLoop& loop = platform::cf::CurrentRunLoop();
  // Only the default mode has sources (see CFRunLoopAddSource).
  if (!CFEqual(mode, kCFRunLoopDefaultMode) || loop.empty()) return kCFRunLoopRunFinished;
  // The steady clock ignores changes to the wall time. Zero or negative seconds still give one
  // pass without waiting.
  const auto deadline =
      steady_clock::now() + duration_cast<steady_clock::duration>(duration<double>(seconds > 0 ? seconds : 0));
  for (;;) {
    // Rounds up to whole milliseconds: 0.4 ms left becomes 1.399 and is cut to 1. Cutting it to 0
    // would make the loop spin until the deadline.
    const auto left = duration_cast<milliseconds>(deadline - steady_clock::now() + microseconds(999));
    const bool ran = loop.RunOnce(left.count() > 0 ? left : milliseconds(0));
    // Tested before the deadline, so a source served in the last pass is still reported.
    if (ran && returnAfterSourceHandled) return kCFRunLoopRunHandledSource;
    if (steady_clock::now() >= deadline) return kCFRunLoopRunTimedOut;
    // A source may have removed itself, or the last other one, while it ran.
    if (loop.empty()) return kCFRunLoopRunFinished;
  }
}
