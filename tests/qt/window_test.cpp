// SPDX-License-Identifier: GPL-3.0-or-later
// Windows painted from dialog items: a Cancel click and Escape are the
// program's events, and nothing closes the window behind its back.
#include "screen_fixture.h"

#include <QCursor>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QWindow>

namespace plotfeed_test {
namespace {

using platform::screen::DialogItemModel;
using platform::screen::ItemKind;
using platform::screen::WindowModel;

constexpr platform::screen::WindowId kWindow = 7;

// Tells the cases that check or change a window's position to leave that out. The prefix match
// also covers platform names that add a suffix to "wayland".
bool OnWayland() { return QGuiApplication::platformName().startsWith(QStringLiteral("wayland")); }

// Rect is top, left, bottom, right, and item rectangles are relative to the window. The order of
// the items matters: UpdateItem addresses them by number, counted from 1, so Cancel is 1, the bar
// 2 and the text 3.
WindowModel ProgressWindow() {
  WindowModel window;
  window.id = kWindow;
  window.title = "Sending job.plt";
  window.bounds = Rect{100, 120, 200, 420};  // 300 x 100 at (120, 100)
  window.variant = 5;
  window.items.push_back(DialogItemModel{ItemKind::kButton, Rect{60, 220, 80, 290}, "Cancel"});
  window.items.push_back(DialogItemModel{ItemKind::kProgressBar, Rect{20, 10, 36, 290}, "", 0, 0, 0});
  window.items.push_back(DialogItemModel{ItemKind::kStaticText, Rect{40, 10, 56, 290}, "0 bytes of 0 bytes"});
  return window;
}

class WindowTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    screen_->ShowWindow(model_window_);
    // Only borrowed: the screen owns the window, and the pointer must not be used after
    // DisposeWindow.
    dialog_ = screen_->window(kWindow);
    ASSERT_NE(dialog_, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog_));
    // Clears the events but not `moves`, so the bounds reported when the window was shown stay
    // available to the cases.
    sink_.events.clear();
  }
  template <typename T>
  T& Item() {
    // Returns the first child of the type, which is unambiguous because the sample window has one
    // item of each kind. The child must exist, as the result is dereferenced unchecked.
    return *dialog_->findChild<T*>();
  }

  WindowModel model_window_ = ProgressWindow();
  platform::screen::qt::ProgramWindow* dialog_ = nullptr;
};

TEST_F(WindowTest, PaintsItemsAtTheirPlaces) {
  EXPECT_EQ(dialog_->windowTitle(), QStringLiteral("Sending job.plt"));
  EXPECT_EQ(dialog_->geometry().size(), QSize(300, 100));
  // Wayland places windows itself.
  if (!OnWayland()) {
    EXPECT_EQ(dialog_->geometry().topLeft(), QPoint(120, 100));
  }
  // QRect takes x, y, width and height, so Rect{60, 220, 80, 290} becomes 220, 60, 290 - 220 = 70
  // and 80 - 60 = 20.
  EXPECT_EQ(Item<QPushButton>().geometry(), QRect(220, 60, 70, 20));
  EXPECT_EQ(Item<QPushButton>().text(), QStringLiteral("Cancel"));
  EXPECT_EQ(Item<QLabel>().text(), QStringLiteral("0 bytes of 0 bytes"));
  // 0 of 0 is an empty bar, not Qt's busy indicator.
  EXPECT_LT(Item<QProgressBar>().minimum(), Item<QProgressBar>().maximum());
}

TEST_F(WindowTest, CancelClickIsOneMouseDownAtTheButton) {
  // The centre is (254, 69) in the window. With the window at (120, 100) the event's `where` must
  // be h = 374 and v = 169.
  const QPoint centre = Item<QPushButton>().geometry().center();
  QTest::mouseClick(dialog_->windowHandle(), Qt::LeftButton, Qt::NoModifier, centre);
  Pump();

  const auto downs = sink_.OfKind(mouseDown);
  ASSERT_EQ(downs.size(), 1u);
  // Global, in the same coordinates as the window's bounds last reported.
  ASSERT_FALSE(sink_.moves.empty());
  // Compares against the bounds the screen reported rather than fixed numbers, so the check also
  // holds where the window system picks the place.
  const Rect bounds = sink_.moves.back().bounds;
  EXPECT_EQ(downs[0].where.h, bounds.left + centre.x());
  EXPECT_EQ(downs[0].where.v, bounds.top + centre.y());
  if (!OnWayland()) {
    EXPECT_EQ(bounds.left, 120);
  }
  EXPECT_TRUE(dialog_->isVisible());
}

// A QDialog normally closes on Escape and presses its default button on Return. Here both must
// arrive as plain keyDown events, with no mouseDown made up for the button.
TEST_F(WindowTest, EscapeAndReturnAreKeysAndCloseNothing) {
  QTest::keyClick(dialog_->windowHandle(), Qt::Key_Escape);
  QTest::keyClick(dialog_->windowHandle(), Qt::Key_Return);
  Pump();

  const auto keys = sink_.OfKind(keyDown);
  ASSERT_EQ(keys.size(), 2u);
  EXPECT_EQ((keys[0].message & keyCodeMask) >> 8, 0x35u);
  EXPECT_TRUE(sink_.OfKind(mouseDown).empty()) << "Return pressed the button";
  EXPECT_TRUE(dialog_->isVisible());
  // reject is the way QDialog closes itself, so calling it directly checks that this does not hide
  // the window either.
  dialog_->reject();
  EXPECT_TRUE(dialog_->isVisible());
}

TEST_F(WindowTest, UpdateItemSetsValueAndText) {
  // The vector counts from 0 and UpdateItem from 1: `items[1]` is item 2 and `items[2]` is item 3.
  model_window_.items[1].maximum = 32767;
  model_window_.items[1].value = 16384;
  model_window_.items[2].text = "1.50KB of 2.00MB";
  screen_->UpdateItem(model_window_, 2);
  screen_->UpdateItem(model_window_, 3);
  // Shown at the next frame.
  Pump(std::chrono::milliseconds(50));
  EXPECT_EQ(Item<QProgressBar>().maximum(), 32767);
  EXPECT_EQ(Item<QProgressBar>().value(), 16384);
  EXPECT_EQ(Item<QLabel>().text(), QStringLiteral("1.50KB of 2.00MB"));
  screen_->UpdateItem(model_window_, 9);  // no such item: nothing happens
}

TEST_F(WindowTest, MovesAreReported) {
  if (OnWayland()) GTEST_SKIP() << "a Wayland client cannot move its windows";
  // Moves the native window directly, as a user's drag would, without going through the screen's
  // own calls.
  dialog_->windowHandle()->setPosition(150, 130);
  Pump();
  ASSERT_FALSE(sink_.moves.empty());
  const Rect& last = sink_.moves.back().bounds;
  EXPECT_EQ(sink_.moves.back().window, kWindow);
  EXPECT_EQ(last.left, 150);
  EXPECT_EQ(last.top, 130);
  // A move must keep the size: the right edge is reported as 450, still 300 from the left.
  EXPECT_EQ(last.right - last.left, 300);
}

struct DragCase {
  const char* name;
  QPoint mouse_moved;
  // The whole window stays inside this. With a right edge of 600 and a width of 300 the left stops
  // at 300, and with a bottom of 400 and a height of 100 the top stops at 300. At the other end,
  // the limit's own left 10 and top 20 are the stops.
  Rect limit;
  QPoint expected;  // the window's new top left
};

class DragTest : public WindowTest, public testing::WithParamInterface<DragCase> {};

TEST_P(DragTest, FollowsTheMouseInsideTheLimit) {
  if (OnWayland()) GTEST_SKIP() << "a Wayland client cannot move its windows";
  const DragCase& c = GetParam();
  const QPoint start(200, 150);
  // The pointer is put at its final place before the drag starts. DragWindow gets the old place as
  // the press point, so the window moves by the difference: (120, 100) plus (50, 30) gives (170,
  // 130).
  QCursor::setPos(start + c.mouse_moved);
  // Reads the position back, because a platform may ignore or clamp setPos, and the expected place
  // would then be wrong.
  if (QCursor::pos() != start + c.mouse_moved) GTEST_SKIP() << "this platform does not move the pointer";
  screen_->DragWindow(kWindow, Point{short(start.y()), short(start.x())}, c.limit);
  Pump();
  EXPECT_EQ(dialog_->geometry().topLeft(), c.expected);
  ASSERT_FALSE(sink_.moves.empty());
  EXPECT_EQ(sink_.moves.back().bounds.left, c.expected.x());
  EXPECT_EQ(sink_.moves.back().bounds.top, c.expected.y());
}

// The window is 300 x 100 at (120, 100).
INSTANTIATE_TEST_SUITE_P(Cases, DragTest,
                         testing::Values(DragCase{"Free", {50, 30}, Rect{0, 0, 600, 800}, {170, 130}},
                                         DragCase{
                                             "StopsAtRightAndBottom", {500, 500}, Rect{0, 0, 400, 600}, {300, 300}},
                                         DragCase{"StopsAtLeftAndTop", {-500, -500}, Rect{20, 10, 400, 600}, {10, 20}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WindowTest, DisposeRemovesTheWindow) {
  screen_->DisposeWindow(kWindow);
  EXPECT_EQ(screen_->window(kWindow), nullptr);
  // Runs the loop once more, so that anything still queued for the removed window is handled
  // within this case.
  Pump();
}

TEST_F(ScreenTest, ClosingTheMainWindowQueuesQuitAndKeepsIt) {
  // close returns false when the window refuses the close event. The request turns into a quit
  // Apple event, and the window stays until the program acts on it.
  EXPECT_FALSE(screen_->main_window().close());
  Pump();
  EXPECT_TRUE(sink_.Has(FOUR_CHAR_CODE("quit")));
  EXPECT_TRUE(screen_->main_window().isVisible());
}

TEST_F(ScreenTest, StartPostsOpenApplication) {
  // There is no Pump here: the event must have been posted by the end of SetUp, and ahead of any
  // other Apple event.
  ASSERT_FALSE(sink_.apple_events.empty());
  EXPECT_EQ(sink_.apple_events.front().id, FOUR_CHAR_CODE("oapp"));
  EXPECT_EQ(screen_->main_window().windowTitle(), QStringLiteral("Plotfeed"));
}

}  // namespace
}  // namespace plotfeed_test
