// SPDX-License-Identifier: GPL-3.0-or-later
// The core Apple events and how the program ends.
#include "program.h"

#include "AppleEvents.h"
#include "Dialogs.h"
#include "Events.h"
#include "Gestalt.h"
#include "toolbox/testing.h"

#include <gtest/gtest.h>

namespace plotfeed::testing {
namespace {

// Takes the next high-level event the screen posted and has it handled.
OSErr Dispatch(ScriptedUser& user, FourCharCode eventId, std::vector<std::string> files = {}) {
  user.screen().PostAppleEvent(eventId, std::move(files));
  EventRecord event{};
  for (int tries = 0; tries < 50; ++tries) {
    if (WaitNextEvent(highLevelEventMask, &event, 1, nullptr) && event.what == kHighLevelEvent)
      return AEProcessAppleEvent(&event);
  }
  ADD_FAILURE() << "the Apple event never arrived";
  return noErr;
}

struct AnswerCase {
  FourCharCode eventId;
  OSErr answer;
};

TEST(ProgramAppleEvents, EachCoreEventGetsItsAnswer) {
  const AnswerCase cases[] = {
      {kAEOpenApplication, noErr},
      {kAEOpenDocuments, errAEEventNotHandled},
      {kAEPrintDocuments, errAEEventNotHandled},
  };
  Program program;
  for (const auto& c : cases) {
    EXPECT_EQ(Dispatch(program.user(), c.eventId, {"/tmp/job.plt"}), c.answer) << c.eventId;
    EXPECT_FALSE(program.app().quitRequested);
  }
  // Handed files are neither opened nor sent.
  EXPECT_EQ(program.user().choosersShown(), 0u);
  EXPECT_TRUE(program.user().windows().empty());
}

TEST(ProgramAppleEvents, QuitWithNoWindowOpenEndsTheLoopBeforeTheNextWait) {
  Program program;
  ASSERT_TRUE(program.RunUntilEnd({Post(kAEOpenApplication), Post(kAEOpenDocuments, {"/tmp/a.plt"}),
                                   Post(kAEPrintDocuments, {"/tmp/a.plt"}), Post(kAEQuitApplication)},
                                  0));
  EXPECT_TRUE(program.app().quitRequested);
  EXPECT_EQ(program.user().waits(), 4);
}

// A window open (the progress dialog here) keeps the program running: the
// quit is answered noErr and kept until no window is open any more.
TEST(ProgramAppleEvents, QuitWithAWindowOpenIsKeptUntilTheWindowCloses) {
  Program program;
  DialogRef dialog = GetNewDialog(128, nullptr, kFirstWindowOfClass);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(Dispatch(program.user(), kAEQuitApplication), noErr);
  EXPECT_FALSE(program.app().quitRequested);
  EXPECT_TRUE(program.app().quitPending);

  bool runningAfterQuit = false;
  ASSERT_TRUE(program.RunUntilEnd({
      Post(kAEQuitApplication),
      [&](ScriptedUser&) { runningAfterQuit = !program.app().quitRequested; },
      // No second quit: the one kept is carried out.
      [&](ScriptedUser&) { DisposeDialog(dialog); },
  }));
  EXPECT_TRUE(runningAfterQuit);
  EXPECT_TRUE(program.app().quitRequested);
  EXPECT_FALSE(program.app().sessionEnding);
}

// Without Apple events the program installs no handler and starts anyway.
TEST(ProgramAppleEvents, NoAppleEventsMeansNoHandlers) {
  platform::testing::HideGestaltSelector(gestaltAppleEventsAttr, true);
  Program program;
  EXPECT_EQ(program.app().InstallAppleEventHandlers(), gestaltUndefSelectorErr);
  EXPECT_EQ(Dispatch(program.user(), kAEQuitApplication), errAEEventNotHandled);
  EXPECT_FALSE(program.app().quitRequested);
  platform::testing::HideGestaltSelector(gestaltAppleEventsAttr, false);
}

}  // namespace
}  // namespace plotfeed::testing
