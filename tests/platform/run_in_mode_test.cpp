// SPDX-License-Identifier: GPL-3.0-or-later
// CFRunLoopRunInMode: the run loop turned directly by a program that has no
// event loop (the command-line sender and the print-server backend).
#include "CoreFoundation.h"
#include "pipe_source.h"

#include <gtest/gtest.h>

namespace {

using support::PipeSource;

// The first four flags set up the run loop and the call; expected is the reason the run must give
// for stopping, and expectedRuns how often the source was served.
struct RunCase {
  const char* name;
  bool addSource;
  bool fire;
  bool otherMode;
  bool returnAfterSourceHandled;
  CFRunLoopRunResult expected;
  int expectedRuns;
};

class RunInMode : public testing::TestWithParam<RunCase> {};

TEST_P(RunInMode, ReturnsWhyItStopped) {
  const RunCase& c = GetParam();
  PipeSource* source = nullptr;
  if (c.addSource) {
    source = new PipeSource;
    CFRunLoopAddSource(CFRunLoopGetCurrent(), source, kCFRunLoopDefaultMode);
    // The source is fired before the run starts, so it is ready on the first pass and no second
    // thread is needed.
    if (c.fire) source->Fire();
  }
  // The source stays in the default mode. Another mode holds no sources, so the run finishes there
  // even though one is ready elsewhere.
  const CFRunLoopMode mode = c.otherMode ? CFSTR("SomeOtherMode") : kCFRunLoopDefaultMode;
  EXPECT_EQ(CFRunLoopRunInMode(mode, 0.05, c.returnAfterSourceHandled), c.expected);
  if (source) {
    EXPECT_EQ(source->runs, c.expectedRuns);
    CFRunLoopRemoveSource(CFRunLoopGetCurrent(), source, kCFRunLoopDefaultMode);
    // Removal comes first, then the test gives up the reference it got from new.
    CFRelease(source);
  }
}

// The last two rows differ in the return flag alone. With it off, the run goes on after serving
// the source and ends when its 0.05 seconds are up, still with a single serving.
INSTANTIATE_TEST_SUITE_P(
    Cases, RunInMode,
    testing::Values(RunCase{"NoSources", false, false, false, true, kCFRunLoopRunFinished, 0},
                    RunCase{"ModeWithoutSources", true, true, true, true, kCFRunLoopRunFinished, 0},
                    RunCase{"NothingReady", true, false, false, true, kCFRunLoopRunTimedOut, 0},
                    RunCase{"ReadySourceEndsTheRun", true, true, false, true, kCFRunLoopRunHandledSource, 1},
                    RunCase{"ReadySourceServedUntilTheTimeIsUp", true, true, false, false, kCFRunLoopRunTimedOut, 1}),
    [](const testing::TestParamInfo<RunCase>& info) { return std::string(info.param.name); });

}  // namespace
