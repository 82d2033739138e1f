// SPDX-License-Identifier: GPL-3.0-or-later
// The progress dialog on the headless screen: what it shows, the cancel
// requests it recognises, its pause, and the drag rule while it is in front.
#include "Events.h"
#include "ProgressDialog.h"
#include "QuickDraw.h"
#include "toolbox/testing.h"
#include "german_locale.h"
#include "scripted_user.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>

using plotfeed::testing::ScriptedUser;

namespace {

TEST(ProgressDialogShow, TitleIsTheFileNameAndBarMaximumIsCapped) {
  struct Case {
    long total;
    CFStringRef title;
    std::string shownTitle;
    long maximum;
  };
  // The bar's maximum is the total itself up to 32767, the largest 16-bit control value, and stays
  // there beyond it: 500 gives 500, while 100000 gives 32767.
  const Case cases[] = {
      {0, CFSTR("empty.plt"), "empty.plt", 0},
      {32767, CFSTR("logo.hpgl"), "logo.hpgl", 32767},
      {100000, CFSTR("Schild f\xC3\xBCr T\xC3\xBCr.plt"), "Schild f\xC3\xBCr T\xC3\xBCr.plt", 32767},
      {500, nullptr, "Sending", 500},  // no name: the resource's title stays
  };
  for (const Case& c : cases) {
    ScriptedUser user;
    // Created on the heap so that the delete below ends its life inside the loop, where the
    // window's disappearance can be checked.
    auto* progress = new ProgressDialog;
    ASSERT_TRUE(progress->CreateDialog(c.total, c.title));
    const auto* front = user.FrontWindow();
    ASSERT_NE(front, nullptr);
    EXPECT_EQ(front->title, c.shownTitle);
    EXPECT_EQ(front->variant, movableDBoxProc);
    EXPECT_EQ(user.DialogItem(kProgressBarItem)->maximum, c.maximum) << c.total;
    GrafPtr port = nullptr;
    GetPort(&port);
    // CreateDialog leaves the new dialog's port as the current one; callers that draw elsewhere
    // afterwards have to set their own port again.
    EXPECT_EQ(port, GetDialogPort(progress->dialog));
    delete progress;
    EXPECT_EQ(user.FrontWindow(), nullptr);
  }
}

TEST(ProgressDialogShow, UpdateShowsBarAndTextAndRestoresThePort) {
  ScriptedUser user;
  GrafPtr before = nullptr;
  GetPort(&before);
  ProgressDialog progress;
  ASSERT_TRUE(progress.CreateDialog(2097152, CFSTR("job.plt")));
  // CreateDialog has just made the dialog's port current. Putting the earlier one back lets the
  // check below show that an update restores whatever port it found.
  SetPort(before);

  // The result answers whether the user asked to cancel, so false means that sending may go on.
  EXPECT_FALSE(progress.UpdateProgressIndicator(1536, 2097152, 0));
  EXPECT_EQ(user.DialogItem(kProgressTextItem)->text, "1.50KB of 2.00MB");
  EXPECT_EQ(user.DialogItem(kProgressBarItem)->value, 24);  // rint(32767 * 1536 / 2097152) = rint(23.99)
  GrafPtr after = nullptr;
  GetPort(&after);
  EXPECT_EQ(after, before);

  EXPECT_FALSE(progress.UpdateProgressIndicator(2097152, 2097152, 0));
  EXPECT_EQ(user.DialogItem(kProgressTextItem)->text, "2.00MB of 2.00MB");
  // When the count reaches the total the bar stands exactly at its maximum, with no rounding gap
  // at the end.
  EXPECT_EQ(user.DialogItem(kProgressBarItem)->value, 32767);
}

// The text is still set; it shows with the next update instead of at once.
TEST(ProgressDialogShow, WithoutARegionTheTextStillChanges) {
  ScriptedUser user;
  ProgressDialog progress;
  ASSERT_TRUE(progress.CreateDialog(100, nullptr));
  // Makes the next region allocation fail during the update. That is not to be taken for a cancel
  // request, so the update still returns false.
  platform::testing::FailNextRegions(1);
  EXPECT_FALSE(progress.UpdateProgressIndicator(20, 100, 0));
  // A total of 100 fits the bar, so the value is the plain byte count and is not scaled.
  EXPECT_EQ(user.DialogItem(kProgressBarItem)->value, 20);
  EXPECT_EQ(user.DialogItem(kProgressTextItem)->text, "20 bytes of 100 bytes");
}

// Each case does one thing to the dialog and then makes a single update call, which is where
// waiting events are looked at and a cancel request is recognised.
TEST(ProgressDialogCancel, ButtonCommandPeriodAndEscapeCancelOtherInputDoesNot) {
  struct Case {
    const char* input;
    std::function<void(ScriptedUser&)> act;
    bool cancels;
  };
  // A held Escape arrives as an auto-repeat event and not as a first key press, so both must
  // cancel. The period counts with the command key alone, and other keys do not count even with
  // it.
  const Case cases[] = {
      {"Cancel button", [](ScriptedUser& u) { u.ClickItem(kProgressCancelItem); }, true},
      {"Ctrl+period", [](ScriptedUser& u) { u.PressCommandPeriod(); }, true},
      {"Escape", [](ScriptedUser& u) { u.PressEscape(); }, true},
      {"Escape held (auto-repeat)", [](ScriptedUser& u) { u.screen().PressKey(0x1B, 0, 0x35, true); }, true},
      {"period alone", [](ScriptedUser& u) { u.PressKey('.'); }, false},
      {"Ctrl+x", [](ScriptedUser& u) { u.PressCommandKey('x'); }, false},
      {"letter a", [](ScriptedUser& u) { u.PressKey('a'); }, false},
      {"click on the bar", [](ScriptedUser& u) { u.ClickItem(kProgressBarItem); }, false},
      {"nothing", [](ScriptedUser&) {}, false},
  };
  for (const Case& c : cases) {
    // The event queue outlives each case's objects. An Escape left over from an earlier case would
    // cancel the next one, whatever its own input was.
    FlushEvents(everyEvent, 0);
    ScriptedUser user;
    ProgressDialog progress;
    ASSERT_TRUE(progress.CreateDialog(1000, CFSTR("job.plt")));
    c.act(user);
    EXPECT_EQ(bool(progress.UpdateProgressIndicator(256, 1000, 1)), c.cancels) << c.input;
  }
}

TEST(ProgressDialogCancel, CancelKeyCountsWhicheverDialogIsInFrontButAnotherDialogsButtonDoesNot) {
  ScriptedUser user;
  ProgressDialog behind;
  ASSERT_TRUE(behind.CreateDialog(1000, CFSTR("behind")));
  ProgressDialog front;
  ASSERT_TRUE(front.CreateDialog(1000, CFSTR("front")));

  user.PressEscape();
  // The key belongs to no particular dialog: although the other one is in front, the update of the
  // dialog behind takes the Escape as its own cancel request.
  EXPECT_TRUE(behind.UpdateProgressIndicator(1, 1000, 1));
  user.ClickItem(kProgressCancelItem);  // the front dialog's button
  // The Escape was used up by the call before, so this answer rests on the click alone, and a
  // click counts just for the dialog that owns the button.
  EXPECT_FALSE(behind.UpdateProgressIndicator(2, 1000, 1));
}

// No CreateDialog is called here, so there is no window that could receive a cancel request, and
// the update must leave the queue alone.
TEST(ProgressDialogCancel, WithoutADialogNoEventIsTaken) {
  ScriptedUser user;
  ProgressDialog progress;
  user.PressEscape();
  EXPECT_FALSE(progress.UpdateProgressIndicator(1, 10, 1));
  EventRecord event;
  // EventAvail looks at an event without removing it. Finding the key press still there shows that
  // the update did not consume it.
  EXPECT_TRUE(EventAvail(keyDownMask, &event));
  // Clears that Escape again so that it does not reach a later test.
  FlushEvents(everyEvent, 0);
}

TEST(ProgressDialogDrag, FrontDialogMovesOtherWindowsBeepInstead) {
  ScriptedUser user;
  ProgressDialog behind;
  ASSERT_TRUE(behind.CreateDialog(1000, CFSTR("behind")));
  ProgressDialog front;
  ASSERT_TRUE(front.CreateDialog(1000, CFSTR("front")));
  ASSERT_EQ(user.windows().size(), 2u);
  // Windows are listed from front to back, so index 0 is the dialog created last. The IDs are kept
  // because the presses below name their window by ID.
  const auto frontId = user.windows()[0].id;
  const auto behindId = user.windows()[1].id;

  // The front dialog itself moves, out of the way of the one behind.
  const Rect start = user.windows()[0].bounds;
  // The distance is set before the press that starts the drag, and the vertical part comes first:
  // (300, 0) moves the window 300 down, as the check of top shows.
  user.DragBy(300, 0);
  user.PressTitleBar(frontId);
  EXPECT_FALSE(front.UpdateProgressIndicator(1, 1000, 1));
  EXPECT_EQ(user.windows()[0].bounds.top, start.top + 300);
  EXPECT_TRUE(user.beeps().empty());

  // Another window stays where it is, with a beep.
  const Rect behindStart = user.windows()[1].bounds;
  user.DragBy(50, 50);
  user.PressTitleBar(behindId);
  EXPECT_FALSE(front.UpdateProgressIndicator(2, 1000, 1));
  EXPECT_EQ(user.windows()[1].bounds.top, behindStart.top);
  EXPECT_EQ(user.windows()[1].bounds.left, behindStart.left);
  // Comparing the whole list shows that the refused drag made exactly one beep, and that the
  // earlier drag of the front dialog added none.
  EXPECT_EQ(user.beeps(), std::vector<short>{30});
}

// Where the job goes, with a long file name cut in its middle between
// characters (the title bar cuts it at its end).
TEST(ProgressDialogLines, TheDestinationKeepsBothEndsOfALongName) {
  struct Case {
    const char* name;
    std::string shown;
  };
  const std::string longName = std::string(30, 'a') + "\xC3\xBC" + std::string(30, 'b') + ".plt";
  const Case cases[] = {
      {"sign.plt", "\u201csign.plt\u201d to USB cutter Roland-GS-24"},
      // 48 characters stay whole.
      {"123456789012345678901234567890123456789012345678",
       "\u201c123456789012345678901234567890123456789012345678\u201d to USB cutter Roland-GS-24"},
      {longName.c_str(),
       "\u201c" + std::string(23, 'a') + "\u2026" + std::string(19, 'b') + ".plt\u201d to USB cutter Roland-GS-24"},
  };
  for (const Case& c : cases) {
    ScriptedUser user;
    ProgressDialog progress;
    ASSERT_TRUE(progress.CreateDialog(100, nullptr));
    CFStringRef name = CFStringCreateWithCString(kCFAllocatorDefault, c.name, kCFStringEncodingUTF8);
    progress.ShowDestination(name, "USB cutter Roland-GS-24");
    CFRelease(name);
    EXPECT_EQ(user.DialogItem(kProgressDestinationItem)->text, c.shown) << c.name;
  }
}

// The count, and the speed and time left from the line rate before the
// first byte, in English words with a decimal point whatever the session's
// locale; a cancel then says "Stopping…" and dims Cancel.
void ExpectProgressLines(ScriptedUser& user) {
  ProgressDialog progress;
  ASSERT_TRUE(progress.CreateDialog(24600, CFSTR("job.plt")));
  // 19200 baud, 8 data bits, even parity, 1 stop bit: 11 bits a byte.
  progress.SetLineRate(19200.0 / 11.0);
  EXPECT_EQ(user.DialogItem(kProgressStateItem)->text, "1.7 KB/s \u00b7 about 15 s left");
  EXPECT_FALSE(progress.UpdateProgressIndicator(6144, 24600, 0));
  EXPECT_EQ(user.DialogItem(kProgressTextItem)->text, "6.00KB of 24.02KB");
  EXPECT_EQ(user.DialogItem(kProgressStateItem)->text, "1.7 KB/s \u00b7 about 11 s left");
  user.PressEscape();
  EXPECT_TRUE(progress.CheckForCancel(0));
  EXPECT_EQ(user.DialogItem(kProgressStateItem)->text, "Stopping\u2026");
  EXPECT_FALSE(user.DialogItem(kProgressCancelItem)->enabled);
}

TEST(ProgressDialogLines, CountSpeedAndTimeLeftInEnglish) {
  ScriptedUser user;
  ExpectProgressLines(user);
}

TEST(ProgressDialogLines, CountSpeedAndTimeLeftInAGermanSession) {
  if (!support::EnterGermanLocale()) GTEST_SKIP() << "de_DE.UTF-8 cannot be built here (localedef, locales)";
  // German figures, English words: the texts are the table's (tests/lang
  // has the German ones).
  setenv("LANGUAGE", "en", 1);
  ScriptedUser user;
  ExpectProgressLines(user);
  setlocale(LC_ALL, "C");
}

// The Pause button's item, found by its title beside Cancel; 0 when none.
int ButtonTitled(const ScriptedUser& user, const std::string& title) {
  const auto* front = user.FrontWindow();
  if (front == nullptr) return 0;
  for (std::size_t i = 0; i < front->items.size(); ++i) {
    if (front->items[i].kind == platform::screen::ItemKind::kButton && front->items[i].text == title) return int(i + 1);
  }
  return 0;
}

// The button and P (with or without Shift) pause and then resume; the
// title and the state line say which; no other key does, and neither does
// a held P, which would toggle the job on and off.
TEST(ProgressDialogPause, TheButtonAndPPauseAndResumeOtherInputDoesNot) {
  struct Case {
    const char* input;
    std::function<void(ScriptedUser&)> act;
    bool pauses;
  };
  const Case cases[] = {
      {"Pause button",
       [](ScriptedUser& u) {
         const int pause = ButtonTitled(u, "Pause");
         u.ClickItem(pause != 0 ? pause : ButtonTitled(u, "Resume"));
       },
       true},
      {"p", [](ScriptedUser& u) { u.PressKey('p'); }, true},
      {"Shift+P", [](ScriptedUser& u) { u.PressKey('P', shiftKey); }, true},
      {"Ctrl+P (a command key)", [](ScriptedUser& u) { u.PressCommandKey('p'); }, false},
      {"Option+p", [](ScriptedUser& u) { u.PressKey('p', optionKey); }, false},
      {"p held (auto-repeat)", [](ScriptedUser& u) { u.screen().PressKey('p', 0, 0, true); }, false},
      {"letter o", [](ScriptedUser& u) { u.PressKey('o'); }, false},
      {"click on the bar", [](ScriptedUser& u) { u.ClickItem(kProgressBarItem); }, false},
  };
  for (const Case& c : cases) {
    FlushEvents(everyEvent, 0);
    ScriptedUser user;
    ProgressDialog progress;
    ASSERT_TRUE(progress.CreateDialog(1000, CFSTR("job.plt")));
    ASSERT_NE(ButtonTitled(user, "Pause"), 0) << "no Pause button";
    EXPECT_FALSE(progress.UpdateProgressIndicator(256, 1000, 0));
    c.act(user);
    EXPECT_FALSE(progress.CheckForCancel(1)) << c.input;
    EXPECT_EQ(bool(progress.Paused()), c.pauses) << c.input;
    if (!c.pauses) {
      EXPECT_NE(user.DialogItem(kProgressStateItem)->text, "Paused") << c.input;
      continue;
    }
    EXPECT_EQ(user.DialogItem(kProgressStateItem)->text, "Paused") << c.input;
    EXPECT_EQ(ButtonTitled(user, "Pause"), 0) << c.input;
    ASSERT_NE(ButtonTitled(user, "Resume"), 0) << c.input;
    // A progress update while paused does not end the pause.
    EXPECT_FALSE(progress.UpdateProgressIndicator(256, 1000, 0));
    EXPECT_EQ(user.DialogItem(kProgressStateItem)->text, "Paused") << c.input;
    c.act(user);
    EXPECT_FALSE(progress.CheckForCancel(1)) << c.input;
    EXPECT_FALSE(progress.Paused()) << c.input;
    EXPECT_NE(ButtonTitled(user, "Pause"), 0) << c.input;
    EXPECT_NE(user.DialogItem(kProgressStateItem)->text, "Paused") << c.input;
  }
}

// A cancel while paused ends the wait and the pause: "Stopping…", both
// buttons dimmed, the paused time no longer growing.
TEST(ProgressDialogPause, ACancelWhilePausedEndsTheWaitAndThePause) {
  ScriptedUser user;
  ProgressDialog progress;
  ASSERT_TRUE(progress.CreateDialog(1000, CFSTR("job.plt")));
  EXPECT_FALSE(progress.WaitWhilePaused()) << "not paused: no wait";
  EXPECT_FALSE(progress.UpdateProgressIndicator(256, 1000, 0));
  const int pause = ButtonTitled(user, "Pause");
  user.ClickItem(pause);
  EXPECT_FALSE(progress.CheckForCancel(0));
  ASSERT_TRUE(progress.Paused());
  // The user looks at it a few waits, then presses Escape.
  user.AtWait(user.waits() + 3, [](ScriptedUser& u) { u.PressEscape(); });
  EXPECT_TRUE(progress.WaitWhilePaused());
  EXPECT_FALSE(progress.Paused());
  EXPECT_EQ(user.DialogItem(kProgressStateItem)->text, "Stopping\u2026");
  EXPECT_FALSE(user.DialogItem(kProgressCancelItem)->enabled);
  EXPECT_FALSE(user.DialogItem(pause)->enabled);
  const UInt32 paused = progress.PausedTicks();
  EXPECT_GE(paused, 60u) << "two waits of 30 ticks at least";
  Delay(3, nullptr);
  EXPECT_EQ(progress.PausedTicks(), paused);
  // A press on P after the cancel pauses nothing.
  user.PressKey('p');
  EXPECT_FALSE(progress.CheckForCancel(0));
  EXPECT_FALSE(progress.Paused());
}

// After Resume the speed and time left leave the pause out, and a job that
// was paused for longer than the cutter's wait is not said to be held by
// the cutter.
TEST(ProgressDialogPause, TheSpeedAfterResumeLeavesThePauseOut) {
  ScriptedUser user;
  ProgressDialog progress;
  ASSERT_TRUE(progress.CreateDialog(60000, CFSTR("job.plt")));
  EXPECT_FALSE(progress.UpdateProgressIndicator(0, 60000, 0));
  std::this_thread::sleep_for(std::chrono::milliseconds(1100));
  EXPECT_FALSE(progress.UpdateProgressIndicator(6000, 60000, 0));
  const std::string before = user.DialogItem(kProgressStateItem)->text;
  user.PressKey('p');
  EXPECT_FALSE(progress.CheckForCancel(0));
  ASSERT_TRUE(progress.Paused());
  // Longer than the 2 s after which an unmoved count says the cutter waits.
  std::this_thread::sleep_for(std::chrono::milliseconds(2300));
  user.PressKey('p');
  EXPECT_FALSE(progress.CheckForCancel(0));
  ASSERT_FALSE(progress.Paused());
  const std::string after = user.DialogItem(kProgressStateItem)->text;
  EXPECT_NE(after, kProgressWaitText);
  // 6000 bytes in about 1.1 s: some 5 KB/s before and after; with the pause
  // counted it would be under 2 KB/s.
  EXPECT_GT(std::strtod(before.c_str(), nullptr), 4.0) << before;
  EXPECT_GT(std::strtod(after.c_str(), nullptr), 4.0) << after;
  EXPECT_GE(progress.PausedTicks(), 120u);
}

}  // namespace
