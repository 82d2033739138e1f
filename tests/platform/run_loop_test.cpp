// SPDX-License-Identifier: GPL-3.0-or-later
// Run-loop sources made of descriptors: served when ready, retained while
// added, and safe to remove from inside a source.
#include "CoreFoundation.h"
#include "pipe_source.h"
#include "corefoundation/run_loop.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <functional>

namespace {

using namespace std::chrono_literals;
using platform::cf::CurrentRunLoop;

using support::PipeSource;

}  // namespace

TEST(RunLoop, ServesOnlySourcesWhoseDescriptorsAreReady) {
  auto* idle = new PipeSource;
  auto* busy = new PipeSource;
  CFRunLoopAddSource(CFRunLoopGetCurrent(), idle, kCFRunLoopDefaultMode);
  CFRunLoopAddSource(CFRunLoopGetCurrent(), busy, kCFRunLoopDefaultMode);
  busy->Fire();
  EXPECT_TRUE(CurrentRunLoop().RunOnce(1000ms));
  EXPECT_EQ(busy->runs, 1);
  EXPECT_EQ(busy->readyCount, 1u);
  EXPECT_EQ(idle->runs, 0);
  // A time-out of zero polls without waiting. False here shows that serving the busy source used
  // up its readiness; otherwise the loop would serve it again and again.
  EXPECT_FALSE(CurrentRunLoop().RunOnce(0ms));
  CFRunLoopRemoveSource(CFRunLoopGetCurrent(), idle, kCFRunLoopDefaultMode);
  CFRunLoopRemoveSource(CFRunLoopGetCurrent(), busy, kCFRunLoopDefaultMode);
  CFRelease(idle);
  CFRelease(busy);
}

TEST(RunLoop, HoldsAReferenceWhileASourceIsAdded) {
  int destroyed = 0;
  auto* source = new PipeSource(&destroyed);
  CFRunLoopAddSource(CFRunLoopGetCurrent(), source, kCFRunLoopDefaultMode);
  CFRunLoopAddSource(CFRunLoopGetCurrent(), source, kCFRunLoopDefaultMode);  // once only
  // This drops the creator's reference, so from here the run loop's reference alone keeps the
  // source alive.
  CFRelease(source);
  EXPECT_EQ(destroyed, 0);
  EXPECT_TRUE(CFRunLoopContainsSource(CFRunLoopGetCurrent(), source, kCFRunLoopDefaultMode));
  CFRunLoopRemoveSource(CFRunLoopGetCurrent(), source, kCFRunLoopDefaultMode);
  // A single removal undoes both adds. Had the second add taken a reference of its own, the count
  // would still be 0 here.
  EXPECT_EQ(destroyed, 1);
  EXPECT_TRUE(CurrentRunLoop().empty());
}

TEST(RunLoop, ASourceMayRemoveItselfAndAnotherWhileItRuns) {
  int destroyed = 0;
  auto* first = new PipeSource(&destroyed);
  auto* second = new PipeSource(&destroyed);
  CFRunLoopAddSource(CFRunLoopGetCurrent(), first, kCFRunLoopDefaultMode);
  CFRunLoopAddSource(CFRunLoopGetCurrent(), second, kCFRunLoopDefaultMode);
  // With both creator references gone the run loop is the sole owner, so a removal inside the
  // callback would destroy a source at once unless the loop held on to it while it runs.
  CFRelease(first);
  CFRelease(second);
  // The second source goes first and dies immediately, which makes the count 1. The first is then
  // removed while its own callback is still executing, so its destruction has to wait until the
  // callback is over.
  first->onPerform = [&] {
    CFRunLoopRemoveSource(CFRunLoopGetCurrent(), second, kCFRunLoopDefaultMode);
    CFRunLoopRemoveSource(CFRunLoopGetCurrent(), first, kCFRunLoopDefaultMode);
    EXPECT_EQ(destroyed, 1) << "the running source lives until it returns";
  };
  first->Fire();
  // Both sources are ready in the same pass, so RunOnce has to cope with one of them being
  // destroyed before the pass ends.
  second->Fire();
  EXPECT_TRUE(CurrentRunLoop().RunOnce(1000ms));
  EXPECT_EQ(destroyed, 2);
  EXPECT_TRUE(CurrentRunLoop().empty());
}

TEST(RunLoop, RunOnceWaitsNoLongerThanItsTimeOut) {
  auto* source = new PipeSource;
  CFRunLoopAddSource(CFRunLoopGetCurrent(), source, kCFRunLoopDefaultMode);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(CurrentRunLoop().RunOnce(50ms));
  const auto waited = std::chrono::steady_clock::now() - start;
  // The lower bound leaves 5 ms for timer rounding; the upper one is far above the 50 ms asked
  // for, so a loaded machine does not fail the test.
  EXPECT_GE(waited, 45ms);
  EXPECT_LT(waited, 5s);
  CFRunLoopRemoveSource(CFRunLoopGetCurrent(), source, kCFRunLoopDefaultMode);
  CFRelease(source);
}

// A file descriptor watched through the public calls: each enabled callback
// fires once when its descriptor is ready and is then off until enabled
// again; one that is not ready (a full pipe's write end) does not fire.
TEST(FileDescriptor, EachEnabledCallbackFiresOnceWhenReady) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  struct Fired {
    int calls = 0;
    CFOptionFlags types = 0;
  } readEnd, writeEnd;
  auto note = [](CFFileDescriptorRef, CFOptionFlags types, void* info) {
    auto* fired = static_cast<Fired*>(info);
    ++fired->calls;
    fired->types |= types;
  };
  CFFileDescriptorContext readContext{0, &readEnd, nullptr, nullptr, nullptr};
  CFFileDescriptorContext writeContext{0, &writeEnd, nullptr, nullptr, nullptr};
  CFFileDescriptorRef reader = CFFileDescriptorCreate(nullptr, fds[0], true, note, &readContext);
  CFFileDescriptorRef writer = CFFileDescriptorCreate(nullptr, fds[1], true, note, &writeContext);
  CFRunLoopSourceRef readSource = CFFileDescriptorCreateRunLoopSource(nullptr, reader, 0);
  CFRunLoopSourceRef writeSource = CFFileDescriptorCreateRunLoopSource(nullptr, writer, 0);
  CFRunLoopAddSource(CFRunLoopGetCurrent(), readSource, kCFRunLoopDefaultMode);
  CFRunLoopAddSource(CFRunLoopGetCurrent(), writeSource, kCFRunLoopDefaultMode);

  // Nothing enabled: nothing to wait on.
  EXPECT_FALSE(CurrentRunLoop().RunOnce(0ms));
  // An empty pipe is writable, not readable.
  CFFileDescriptorEnableCallBacks(reader, kCFFileDescriptorReadCallBack);
  CFFileDescriptorEnableCallBacks(writer, kCFFileDescriptorWriteCallBack);
  EXPECT_TRUE(CurrentRunLoop().RunOnce(1000ms));
  EXPECT_EQ(writeEnd.calls, 1);
  EXPECT_EQ(writeEnd.types, kCFFileDescriptorWriteCallBack);
  EXPECT_EQ(readEnd.calls, 0);
  // Fired once: the write end stays writable but is off now.
  EXPECT_FALSE(CurrentRunLoop().RunOnce(0ms));
  EXPECT_EQ(writeEnd.calls, 1);

  ASSERT_EQ(write(fds[1], "x", 1), 1);
  EXPECT_TRUE(CurrentRunLoop().RunOnce(1000ms));
  EXPECT_EQ(readEnd.calls, 1);
  EXPECT_EQ(readEnd.types, kCFFileDescriptorReadCallBack);

  // Invalidated: enabling does nothing, and the descriptors are closed.
  CFFileDescriptorInvalidate(reader);
  CFFileDescriptorInvalidate(writer);
  CFFileDescriptorEnableCallBacks(reader, kCFFileDescriptorReadCallBack);
  EXPECT_FALSE(CurrentRunLoop().RunOnce(0ms));
  EXPECT_EQ(readEnd.calls, 1);
  EXPECT_EQ(fcntl(fds[0], F_GETFD), -1);

  CFRunLoopRemoveSource(CFRunLoopGetCurrent(), readSource, kCFRunLoopDefaultMode);
  CFRunLoopRemoveSource(CFRunLoopGetCurrent(), writeSource, kCFRunLoopDefaultMode);
  CFRelease(readSource);
  CFRelease(writeSource);
  CFRelease(reader);
  CFRelease(writer);
}
