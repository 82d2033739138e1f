// SPDX-License-Identifier: GPL-3.0-or-later
// Windows, dialogs, controls, ports and regions on the headless screen, with
// the application's progress dialog (128) and its alerts.
#include "Controls.h"
#include "Dialogs.h"
#include "MacMemory.h"
#include "MacWindows.h"
#include "QuickDraw.h"
#include "Sound.h"
#include "toolbox/testing.h"
#include "toolbox/windows.h"
#include "scripted_user.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using platform::screen::ItemKind;
using plotfeed::testing::ScriptedUser;

// Builds a length-prefixed string: "OK" becomes the bytes 2, 'O', 'K'. The text may have at most
// 255 characters, the room left after the length byte. A temporary lasts until the end of the full
// expression, so its bytes can be handed straight to a call but not kept in a pointer afterwards.
struct Pascal {
  explicit Pascal(std::string_view text) {
    bytes[0] = static_cast<unsigned char>(text.size());
    std::copy(text.begin(), text.end(), bytes + 1);
  }
  unsigned char bytes[256] = {};
};

// The progress dialog, opened and closed around a test.
class ProgressDialogTest : public testing::Test {
 protected:
  // The scripted user is a member and so already exists when the dialog opens. If opening fails,
  // the assertion leaves SetUp early, and GoogleTest skips the test body but still runs TearDown.
  void SetUp() override {
    dialog_ = GetNewDialog(128, nullptr, kFirstWindowOfClass);
    ASSERT_NE(dialog_, nullptr);
    window_ = GetDialogWindow(dialog_);
  }
  // Runs before the members are destroyed, so the dialog goes away while the scripted user still
  // exists. After a failed SetUp it passes null to DisposeDialog.
  void TearDown() override { DisposeDialog(dialog_); }

  // Item 2 is the progress bar. The check is an EXPECT because an ASSERT cannot be used in a
  // function that returns a value; after a failure the test goes on with whatever control was
  // delivered.
  ControlRef Bar() {
    ControlRef control = nullptr;
    EXPECT_EQ(GetDialogItemAsControl(dialog_, 2, &control), noErr);
    return control;
  }
  // Fetches the handle of item 3, the static text, which is the key that SetDialogItemText and
  // GetDialogItemText take. The type and box have to be received too but are dropped.
  Handle TextHandle() {
    DialogItemType type;
    Handle handle = nullptr;
    Rect box;
    GetDialogItem(dialog_, 3, &type, &handle, &box);
    return handle;
  }
  // Gives the item's box as the dialog reports it; the update tests turn it into the region to
  // redraw. Items count from 1.
  Rect ItemBox(int item) {
    DialogItemType type;
    Handle handle;
    Rect box{};
    GetDialogItem(dialog_, DialogItemIndex(item), &type, &handle, &box);
    return box;
  }
  // Looks the window up afresh in the screen's model, so tests can compare what is displayed with
  // what the dialog and its controls hold. The window must be on the screen, as the result is
  // dereferenced unchecked.
  const platform::screen::WindowModel& Shown() { return *user_.screen().Window(window_->id); }
  Point Global(Point local) {
    return Point{short(window_->bounds.top + local.v), short(window_->bounds.left + local.h)};
  }

  ScriptedUser user_;
  DialogRef dialog_ = nullptr;
  WindowRef window_ = nullptr;
};

// Waits up to 60 ticks, one second, for the input the test scripted before. If none comes, the
// test is marked as failed, but the record is still returned and the caller carries on.
EventRecord NextEvent() {
  EventRecord event{};
  EXPECT_TRUE(WaitNextEvent(everyEvent, &event, 60, nullptr));
  return event;
}

}  // namespace

TEST_F(ProgressDialogTest, OpensInFrontAsAMovableModalDialogWithItsItems) {
  EXPECT_EQ(FrontWindow(), window_);
  EXPECT_EQ(GetWVariant(window_), movableDBoxProc);
  EXPECT_EQ(GetDialogFromWindow(window_), dialog_);
  ASSERT_EQ(user_.FrontWindow()->id, window_->id);
  EXPECT_EQ(user_.FrontWindow()->variant, 5);
  // Cancel, the bar, the count; then where the job goes and its state.
  ASSERT_EQ(Shown().items.size(), 5u);
  EXPECT_EQ(Shown().items[0].kind, ItemKind::kButton);
  EXPECT_EQ(Shown().items[0].text, "Cancel");
  EXPECT_EQ(Shown().items[1].kind, ItemKind::kProgressBar);
  EXPECT_EQ(Shown().items[1].minimum, 0);
  EXPECT_EQ(Shown().items[2].kind, ItemKind::kStaticText);
  EXPECT_EQ(Shown().items[3].kind, ItemKind::kStaticText);
  EXPECT_EQ(Shown().items[4].kind, ItemKind::kStaticText);

  DialogItemType type = 0;
  Handle handle = nullptr;
  GetDialogItem(dialog_, 1, &type, &handle, nullptr);
  EXPECT_EQ(type, kButtonDialogItem);
  EXPECT_NE(handle, nullptr);
  GetDialogItem(dialog_, 3, &type, &handle, nullptr);
  EXPECT_EQ(type & ~itemDisable, kStaticTextDialogItem);
  EXPECT_NE(handle, nullptr);
}

TEST_F(ProgressDialogTest, TheTitleCanBeSetFromAString) {
  EXPECT_EQ(SetWindowTitleWithCFString(window_, CFSTR("job.plt")), noErr);
  // Comparing the whole list also shows that the progress dialog is the only window with a title
  // on the screen.
  EXPECT_EQ(user_.WindowTitles(), std::vector<std::string>{"job.plt"});
  EXPECT_EQ(SetWindowTitleWithCFString(window_, nullptr), paramErr);
  EXPECT_EQ(SetWindowTitleWithCFString(nullptr, CFSTR("x")), paramErr);
}

// Follows the path of an event loop: the click is queued, taken with WaitNextEvent, recognised by
// IsDialogEvent and only then given to DialogSelect. The assertions stop the test before
// DialogSelect could see some other event.
TEST_F(ProgressDialogTest, DialogSelectReportsItemOneForAClickOnCancel) {
  user_.ClickItem(1);
  const EventRecord event = NextEvent();
  ASSERT_EQ(event.what, mouseDown);
  ASSERT_TRUE(IsDialogEvent(&event));
  DialogRef hitDialog = nullptr;
  DialogItemIndex hit = 0;
  EXPECT_TRUE(DialogSelect(&event, &hitDialog, &hit));
  EXPECT_EQ(hitDialog, dialog_);
  EXPECT_EQ(hit, 1);
}

TEST_F(ProgressDialogTest, ClicksOnTheBarOrTheTextHitNothing) {
  for (int item : {2, 3}) {
    user_.ClickItem(item);
    const EventRecord event = NextEvent();
    EXPECT_TRUE(IsDialogEvent(&event));
    // Both outputs start with values that would be wrong as results, so the null dialog and item 0
    // expected below must have been written by DialogSelect itself.
    DialogRef hitDialog = dialog_;
    DialogItemIndex hit = 7;
    EXPECT_FALSE(DialogSelect(&event, &hitDialog, &hit)) << item;
    EXPECT_EQ(hitDialog, nullptr);
    EXPECT_EQ(hit, 0);
  }
}

TEST_F(ProgressDialogTest, ADisabledCancelButtonIsNotHit) {
  ControlRef cancel = nullptr;
  ASSERT_EQ(GetDialogItemAsControl(dialog_, 1, &cancel), noErr);
  // Highlight value 255 makes a control inactive. The click still arrives as an event, but
  // DialogSelect no longer reports it as a hit.
  HiliteControl(cancel, 255);
  EXPECT_FALSE(Shown().items[0].enabled);
  user_.ClickItem(1);
  const EventRecord event = NextEvent();
  DialogRef hitDialog;
  DialogItemIndex hit;
  EXPECT_FALSE(DialogSelect(&event, &hitDialog, &hit));
}

// The key counts as a dialog event, yet DialogSelect does not turn Escape into a hit on Cancel.
// Code that wants Escape to cancel has to look at the key itself.
TEST_F(ProgressDialogTest, KeysBelongToTheFrontDialog) {
  user_.PressEscape();
  const EventRecord key = NextEvent();
  EXPECT_TRUE(IsDialogEvent(&key));
  DialogRef hitDialog;
  DialogItemIndex hit;
  EXPECT_FALSE(DialogSelect(&key, &hitDialog, &hit));
}

// The place is named rather than given as a point, because the window's position is known only
// after the fixture has opened the dialog.
struct PartCase {
  const char* name;
  enum Where { kMenuBar, kTitleBar, kContent, kDesk } where;
  WindowPartCode part;
  bool hitsWindow;
  friend void PrintTo(const PartCase& c, std::ostream* os) { *os << c.name; }
};

// Takes the parameter through WithParamInterface because the fixture already derives from
// testing::Test; TestWithParam would bring in that base a second time.
class FindWindowParts : public ProgressDialogTest, public testing::WithParamInterface<PartCase> {};

// Points are written vertical first: {5, 300} is 5 down and 300 across, in the menu bar, and {700,
// 5} is far down at the left edge, on the bare desk. The two points in the window are asked from
// the screen.
TEST_P(FindWindowParts, NameThePartUnderThePoint) {
  Point where{};
  switch (GetParam().where) {
    case PartCase::kMenuBar:
      where = Point{5, 300};
      break;
    case PartCase::kTitleBar:
      where = *user_.screen().TitleBarPoint(window_->id);
      break;
    case PartCase::kContent:
      where = *user_.screen().ItemPoint(window_->id, 3);
      break;
    case PartCase::kDesk:
      where = Point{700, 5};
      break;
  }
  // Starts as a non-null dummy, so the null expected for the menu bar and the desk must come from
  // FindWindow. It is compared but not dereferenced.
  WindowRef hit = reinterpret_cast<WindowRef>(1);
  EXPECT_EQ(FindWindow(where, &hit), GetParam().part);
  EXPECT_EQ(hit, GetParam().hitsWindow ? window_ : nullptr);
}

INSTANTIATE_TEST_SUITE_P(Windows, FindWindowParts,
                         testing::Values(PartCase{"MenuBar", PartCase::kMenuBar, inMenuBar, false},
                                         PartCase{"TitleBar", PartCase::kTitleBar, inDrag, true},
                                         PartCase{"Content", PartCase::kContent, inContent, true},
                                         PartCase{"Desk", PartCase::kDesk, inDesk, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// IsDialogEvent leaves title bar clicks to the caller, which can find the part with FindWindow and
// move the window with DragWindow.
TEST_F(ProgressDialogTest, AClickOnTheTitleBarIsNoDialogEvent) {
  user_.PressTitleBar(window_->id);
  const EventRecord event = NextEvent();
  EXPECT_FALSE(IsDialogEvent(&event));
}

// The maximum is set before the value because a value is clamped against the range in force at
// that moment: 5000 becomes 1000 and -3 becomes 0. Lowering the maximum to 500 later pulls the
// stored 800 down as well. The screen follows without an update or a wait, unlike item texts.
TEST_F(ProgressDialogTest, ControlValuesStayWithinTheirRangeAndShowAtOnce) {
  ControlRef bar = Bar();
  SetControlMaximum(bar, 1000);
  SetControlValue(bar, 250);
  EXPECT_EQ(Shown().items[1].value, 250);
  EXPECT_EQ(Shown().items[1].maximum, 1000);
  SetControlValue(bar, 5000);
  EXPECT_EQ(GetControlValue(bar), 1000);
  SetControlValue(bar, -3);
  EXPECT_EQ(GetControlValue(bar), 0);
  SetControlValue(bar, 800);
  SetControlMaximum(bar, 500);
  EXPECT_EQ(GetControlValue(bar), 500);
  EXPECT_EQ(Shown().items[1].value, 500);
}

// Item 3 exists but is a text, item 9 does not exist, and the last call has no dialog: all three
// give the same error. The dummy start value shows that the output is cleared on failure.
TEST_F(ProgressDialogTest, OnlyControlItemsAreControls) {
  ControlRef control = reinterpret_cast<ControlRef>(1);
  EXPECT_EQ(GetDialogItemAsControl(dialog_, 3, &control), errItemNotControl);
  EXPECT_EQ(control, nullptr);
  EXPECT_EQ(GetDialogItemAsControl(dialog_, 9, &control), errItemNotControl);
  EXPECT_EQ(GetDialogItemAsControl(nullptr, 2, &control), errItemNotControl);
}

TEST_F(ProgressDialogTest, AnItemThatDoesNotExistGivesNothing) {
  DialogItemType type = 5;
  Handle handle = reinterpret_cast<Handle>(1);
  Rect box{1, 1, 1, 1};
  GetDialogItem(dialog_, 6, &type, &handle, &box);
  EXPECT_EQ(type, 0);
  EXPECT_EQ(handle, nullptr);
  EXPECT_EQ(box.bottom, 0);
  GetDialogItem(dialog_, 0, &type, &handle, &box);
  EXPECT_EQ(handle, nullptr);
  GetDialogItem(nullptr, 1, nullptr, nullptr, nullptr);
}

// The text is stored at once, as GetDialogItemText shows, but the screen keeps the old one until
// an update covers the item.
TEST_F(ProgressDialogTest, ANewItemTextShowsWhenItsAreaIsUpdated) {
  SetDialogItemText(TextHandle(), Pascal("1.50KB of 2.00MB").bytes);
  EXPECT_EQ(Shown().items[2].text, "") << "not drawn before the update";
  Str255 text;
  GetDialogItemText(TextHandle(), text);
  // Byte 0 of the Str255 is the length and the characters start at byte 1, without a NUL, so the
  // string is built from pointer and length.
  EXPECT_EQ(std::string(reinterpret_cast<char*>(text + 1), text[0]), "1.50KB of 2.00MB");

  RgnHandle area = NewRgn();
  const Rect box = ItemBox(3);
  RectRgn(area, &box);
  UpdateDialog(dialog_, area);
  DisposeRgn(area);
  EXPECT_EQ(Shown().items[2].text, "1.50KB of 2.00MB");
}

// The wait has no sleep and its result does not matter: the call itself brings the pending text to
// the screen, even when nobody calls UpdateDialog.
TEST_F(ProgressDialogTest, ATextNotUpdatedShowsAtTheNextWait) {
  SetDialogItemText(TextHandle(), Pascal("12 bytes of 40 bytes").bytes);
  EventRecord event;
  WaitNextEvent(everyEvent, &event, 0, nullptr);
  EXPECT_EQ(Shown().items[2].text, "12 bytes of 40 bytes");
}

TEST_F(ProgressDialogTest, AnUpdateOfAnotherAreaLeavesTheTextAsItWas) {
  SetDialogItemText(TextHandle(), Pascal("new").bytes);
  RgnHandle area = NewRgn();
  // The Cancel button's area does not touch the text, so the new text remains pending.
  const Rect box = ItemBox(1);
  RectRgn(area, &box);
  UpdateDialog(dialog_, area);
  DisposeRgn(area);
  EXPECT_EQ(Shown().items[2].text, "");
}

// A handle that belongs to no item is left unchanged, here still 4 bytes long, and remains the
// caller's to dispose of. A null handle or a null text is ignored.
TEST_F(ProgressDialogTest, SettingTextThroughAnUnknownHandleDoesNothing) {
  Handle stranger = NewHandle(4);
  SetDialogItemText(stranger, Pascal("x").bytes);
  SetDialogItemText(nullptr, Pascal("x").bytes);
  SetDialogItemText(TextHandle(), nullptr);
  EXPECT_EQ(GetHandleSize(stranger), 4);
  DisposeHandle(stranger);
}

// Shows the usual order for borrowing a port: save the current one, switch to the dialog's, then
// put the saved one back.
TEST_F(ProgressDialogTest, TheDialogsPortIsCurrentUntilItIsDisposed) {
  GrafPtr saved = nullptr;
  GetPort(&saved);
  SetPortDialogPort(dialog_);
  GrafPtr current = nullptr;
  GetPort(&current);
  EXPECT_EQ(current, GetDialogPort(dialog_));
  EXPECT_NE(current, saved);
  SetPort(saved);
  GetPort(&current);
  EXPECT_EQ(current, saved);
}

// Opens its own dialog instead of using the fixture, because it needs to look at the state after
// the disposal. The current port falls back to the desk's, and no window or handle is left.
TEST(Dialogs, DisposingTheCurrentPortsDialogLeavesNoDanglingPort) {
  ScriptedUser user;
  GrafPtr desk = nullptr;
  GetPort(&desk);
  DialogRef dialog = GetNewDialog(128, nullptr, kFirstWindowOfClass);
  ASSERT_NE(dialog, nullptr);
  SetPortDialogPort(dialog);
  // Fetched before the disposal, as the dialog cannot be asked afterwards. From then on it serves
  // only as a stale value to offer to SetPort.
  GrafPtr gone = GetDialogPort(dialog);
  DisposeDialog(dialog);
  GrafPtr current = nullptr;
  GetPort(&current);
  EXPECT_EQ(current, desk);
  SetPort(gone);  // a port that is gone is not taken
  GetPort(&current);
  EXPECT_EQ(current, desk);
  EXPECT_EQ(FrontWindow(), nullptr);
  EXPECT_TRUE(user.windows().empty());
  EXPECT_EQ(platform::testing::LiveHandleCount(), 0);
  DisposeDialog(dialog);  // twice: ignored
}

TEST(Dialogs, GetNewDialogFailsCleanlyWithoutMemoryOrResource) {
  ScriptedUser user;
  EXPECT_EQ(GetNewDialog(999, nullptr, kFirstWindowOfClass), nullptr);
  // Lets the first and then the second allocation fail, so the call breaks off at two different
  // depths. Each time it must return null and give back whatever it had already allocated. The
  // setting is put back to 0 before the next round.
  for (int n : {1, 2}) {
    platform::testing::FailNthAllocation(n);
    EXPECT_EQ(GetNewDialog(128, nullptr, kFirstWindowOfClass), nullptr) << n;
    platform::testing::FailNthAllocation(0);
    EXPECT_EQ(platform::testing::LiveHandleCount(), 0) << n;
  }
  EXPECT_TRUE(user.windows().empty());
  EXPECT_EQ(FrontWindow(), nullptr);
}

// A null third argument puts the new dialog behind the others, and kFirstWindowOfClass puts it in
// front. The order from the front is therefore front, first, behind, and disposing of each in turn
// uncovers the next.
TEST(Dialogs, ANewDialogGoesInFrontOrBehindAsAsked) {
  ScriptedUser user;
  DialogRef first = GetNewDialog(128, nullptr, kFirstWindowOfClass);
  DialogRef behind = GetNewDialog(128, nullptr, nullptr);
  DialogRef front = GetNewDialog(128, nullptr, kFirstWindowOfClass);
  EXPECT_EQ(FrontWindow(), GetDialogWindow(front));
  DisposeDialog(front);
  EXPECT_EQ(FrontWindow(), GetDialogWindow(first));
  DisposeDialog(first);
  EXPECT_EQ(FrontWindow(), GetDialogWindow(behind));
  DisposeDialog(behind);
  EXPECT_EQ(FrontWindow(), nullptr);
}

TEST_F(ProgressDialogTest, DragWindowMovesTheWindowWithinTheLimit) {
  const Rect before = window_->bounds;
  Rect limit;
  GetRegionBounds(GetGrayRgn(), &limit);
  // The movement is scripted beforehand, vertical first, and DragWindow then follows it: 30 down
  // and 40 to the left.
  user_.DragBy(30, -40);
  DragWindow(window_, *user_.screen().TitleBarPoint(window_->id), &limit);
  EXPECT_EQ(window_->bounds.top, before.top + 30);
  EXPECT_EQ(window_->bounds.left, before.left - 40);
  EXPECT_EQ(Shown().bounds.top, before.top + 30);
  // Hit testing follows the window to its new place.
  WindowRef hit = nullptr;
  EXPECT_EQ(FindWindow(*user_.screen().ItemPoint(window_->id, 1), &hit), inContent);
  EXPECT_EQ(hit, window_);

  // Far past the top: the point held stops at the limit.
  const short top = window_->bounds.top;
  // Asked again because the first drag has moved the title bar.
  const Point start = *user_.screen().TitleBarPoint(window_->id);
  user_.DragBy(-5000, 0);
  DragWindow(window_, start, &limit);
  // The limit holds for the point under the mouse, not for the window's edge, and the window keeps
  // its distance to that point. If it is held 10 above bounds.top, the top ends up 10 below
  // limit.top.
  EXPECT_EQ(window_->bounds.top, limit.top + (top - start.v));
}

TEST(Regions, RectanglesBoundsAndTheDesktop) {
  ScriptedUser user;
  RgnHandle region = NewRgn();
  ASSERT_NE(region, nullptr);
  // Starts with nines so that the zero expected for a new, empty region must have been written by
  // the call.
  Rect bounds{9, 9, 9, 9};
  EXPECT_EQ(GetRegionBounds(region, &bounds), &bounds);
  EXPECT_EQ(bounds.bottom, 0);
  const Rect box{10, 20, 30, 40};
  RectRgn(region, &box);
  GetRegionBounds(region, &bounds);
  EXPECT_EQ(bounds.top, 10);
  EXPECT_EQ(bounds.right, 40);
  // Rectangles are given as top, left, bottom, right, so here the top, 30, lies below the bottom,
  // 10. The region's former contents are replaced by an empty area.
  const Rect inverted{30, 40, 10, 20};
  RectRgn(region, &inverted);
  GetRegionBounds(region, &bounds);
  EXPECT_EQ(bounds.bottom, 0) << "an inverted rectangle is empty";
  DisposeRgn(region);

  GetRegionBounds(GetGrayRgn(), &bounds);
  const Rect desk = user.screen().DesktopBounds();
  EXPECT_EQ(bounds.right, desk.right);
  EXPECT_EQ(bounds.bottom, desk.bottom);
  DisposeRgn(GetGrayRgn());  // the system's: left alone
  DisposeRgn(nullptr);
  RectRgn(nullptr, &box);
  // The bounds still hold the desktop from above, so the zero shows that a null region clears
  // them.
  GetRegionBounds(nullptr, &bounds);
  EXPECT_EQ(bounds.right, 0);
}

// The request covers a single call: the first NewRgn fails and the second works again.
TEST(Regions, ATestCanMakeNewRgnFail) {
  platform::testing::FailNextRegions(1);
  EXPECT_EQ(NewRgn(), nullptr);
  RgnHandle region = NewRgn();
  EXPECT_NE(region, nullptr);
  DisposeRgn(region);
}

// No button press is scripted here, and the alert still returns 1, its default button, instead of
// waiting.
TEST(Alerts, TheAboutAlertNamesTheProgramAndItsVersion) {
  ScriptedUser user;
  EXPECT_EQ(Alert(129, nullptr), 1);
  ASSERT_EQ(user.alertsShown().size(), 1u);
  const auto& about = user.alertsShown()[0];
  ASSERT_FALSE(about.lines.empty());
  EXPECT_EQ(about.lines[0], "Plotfeed 0.1.0");
  EXPECT_EQ(about.buttons, std::vector<std::string>{"OK"});
}

// ParamText has to come before the alert, which takes the first of the four strings into its
// second line. The three null strings are accepted.
TEST(Alerts, ParamTextFillsTheFailureAlertsSecondLine) {
  ScriptedUser user;
  ParamText(Pascal("The port is busy.").bytes, nullptr, nullptr, nullptr);
  Alert(130, nullptr);
  ASSERT_EQ(user.alertsShown().size(), 1u);
  EXPECT_EQ(user.alertsShown()[0].lines,
            (std::vector<std::string>{"The file could not be sent.", "The port is busy."}));
  EXPECT_EQ(user.alertsShown()[0].kind, platform::screen::AlertKind::kStop);
}

// The scripted answers are used up one per alert: 1 is the OK button, while 4 and 0 name no button
// and count as the default. Alert 999 does not exist, so it returns -1 and is not recorded, which
// leaves the count at 3.
TEST(Alerts, TheButtonPressedComesBackAndAnswersOutsideTheButtonsMeanTheDefault) {
  ScriptedUser user;
  user.PressAlertButton(1).PressAlertButton(4).PressAlertButton(0);
  EXPECT_EQ(Alert(129, nullptr), 1);
  EXPECT_EQ(Alert(129, nullptr), 1);
  EXPECT_EQ(Alert(129, nullptr), 1);
  EXPECT_EQ(Alert(999, nullptr), -1);
  EXPECT_EQ(user.alertsShown().size(), 3u);
}

TEST(Beep, ReachesTheScreenWithItsDuration) {
  ScriptedUser user;
  SysBeep(30);
  SysBeep(5);
  EXPECT_EQ(user.beeps(), (std::vector<short>{30, 5}));
}
