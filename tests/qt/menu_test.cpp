// SPDX-License-Identifier: GPL-3.0-or-later
// The menu bar: a press on a title is the program's mouseDown first, and
// tracking returns what the user chose.
#include "screen_fixture.h"

#include "Menus.h"

#include <QAction>
#include <QApplication>
#include <QTest>

namespace plotfeed_test {
namespace {

// The action of a menu's item by its text, before the "\t" of a key equivalent.
QAction* ItemNamed(QMenu& menu, const QString& text) {
  // Item texts may carry a key column, so only the part before the first tab is compared: "Via
  // Serial\tCtrl+S" matches "Via Serial". The first match wins, and a text that no item has gives
  // null.
  for (QAction* action : menu.actions()) {
    if (action->text().section(u'\t', 0, 0) == text) return action;
  }
  return nullptr;
}

void ClickItem(QMenu& menu, const QString& text) {
  QAction* action = ItemNamed(menu, text);
  // A failed ASSERT leaves only this helper, not the test that called it, so the caller carries on
  // with the menu still open.
  ASSERT_NE(action, nullptr) << text.toStdString();
  // An open menu is a window of its own, so the item's rectangle in menu coordinates can be used
  // as a window position without mapping.
  QTest::mouseClick(menu.windowHandle(), Qt::LeftButton, Qt::NoModifier, menu.actionGeometry(action).center());
}

// A click on a title only queues a record, with its position in global coordinates; no menu opens
// until the program calls TrackMenu. The release is swallowed, so no mouseUp follows.
TEST_F(ScreenTest, PressOnTitleReachesSinkAsMouseDownBeforeAnyMenuOpens) {
  QTest::mousePress(&main_window(), Qt::LeftButton, Qt::NoModifier, TitleInWindow(1));
  QTest::mouseRelease(&main_window(), Qt::LeftButton, Qt::NoModifier, TitleInWindow(1));
  Pump();

  EXPECT_EQ(OpenMenu(), nullptr);
  const auto downs = sink_.OfKind(mouseDown);
  ASSERT_EQ(downs.size(), 1u);
  EXPECT_EQ(downs[0].where.h, TitleGlobal(1).h);
  EXPECT_EQ(downs[0].where.v, TitleGlobal(1).v);
  EXPECT_TRUE(screen_->InMenuBar(downs[0].where));
  EXPECT_TRUE(sink_.OfKind(mouseUp).empty());
}

TEST_F(ScreenTest, OtherButtonsOnTheBarDoNothing) {
  QTest::mouseClick(&main_window(), Qt::RightButton, Qt::NoModifier, TitleInWindow(1));
  QTest::mouseClick(&main_window(), Qt::MiddleButton, Qt::NoModifier, TitleInWindow(2));
  Pump();
  EXPECT_EQ(OpenMenu(), nullptr);
  EXPECT_TRUE(sink_.OfKind(mouseDown).empty());
}

TEST_F(ScreenTest, InMenuBarOnlyOnTheBar) {
  const QPoint bar_origin = bar().mapToGlobal(QPoint(0, 0));
  // Point takes the vertical coordinate first, hence y before x. One pixel inside the bar's corner
  // counts as the bar, five below its bottom edge does not.
  EXPECT_TRUE(screen_->InMenuBar(Point{short(bar_origin.y() + 1), short(bar_origin.x() + 1)}));
  EXPECT_FALSE(screen_->InMenuBar(Point{short(bar_origin.y() + bar().height() + 5), short(bar_origin.x() + 1)}));
}

TEST_F(ScreenTest, AltAccessKeyIsAPressOnItsTitle) {
  // "Send" took S; "Settings" got the next free letter, e.
  QTest::keyClick(&main_window(), Qt::Key_E, Qt::AltModifier);
  Pump();
  EXPECT_EQ(OpenMenu(), nullptr);
  const auto downs = sink_.OfKind(mouseDown);
  ASSERT_EQ(downs.size(), 1u);
  // The record carries the position of title 2, Settings, as if the mouse had pressed it, so the
  // program can track from a key the same way as from a click.
  EXPECT_EQ(downs[0].where.h, TitleGlobal(2).h);
}

TEST_F(ScreenTest, MenusShowTheModel) {
  // Model items count from 0 while Choice counts from 1: items[2] is "Again", which TrackCases
  // expects as choice 3. "Via USB" is expected to be disabled without any change made here.
  model_.bar[1].items[2].enabled = false;
  screen_->ShowMenuBar(model_);
  QMenu& send = *bar().actions().at(1)->menu();
  QMenu& settings = *bar().actions().at(2)->menu();
  QMenu& baud = *ItemNamed(settings, "Baud Rate")->menu();

  EXPECT_EQ(ItemNamed(send, "Via Serial")->text(), QStringLiteral("Via Serial\tCtrl+S"));
  EXPECT_TRUE(ItemNamed(send, "Via Serial")->isEnabled());
  EXPECT_FALSE(ItemNamed(send, "Via USB")->isEnabled());
  EXPECT_FALSE(ItemNamed(send, "Again")->isEnabled());
  EXPECT_TRUE(ItemNamed(baud, "9600")->isChecked());
  // An item without a mark is not even checkable, rather than checkable and unchecked.
  EXPECT_FALSE(ItemNamed(baud, "19200")->isCheckable());

  // A mark that moves is pushed into the same actions.
  model_.submenus[0].items[0].mark = noMark;
  model_.submenus[0].items[1].mark = checkMark;
  screen_->ShowMenuBar(model_);
  EXPECT_FALSE(ItemNamed(baud, "9600")->isCheckable());
  EXPECT_TRUE(ItemNamed(baud, "19200")->isChecked());

  // The screen's Quit ends the first menu; no action carries a shortcut.
  QMenu& first = *bar().actions().at(0)->menu();
  EXPECT_EQ(first.actions().back()->text(), QStringLiteral("Quit\tCtrl+Q"));
  EXPECT_TRUE(first.actions().at(first.actions().size() - 2)->isSeparator());
  // The key equivalent is only text after the tab. With a real shortcut on the action, Qt would
  // trigger the item itself instead of leaving the key to the program.
  for (QAction* action : bar().findChildren<QAction*>()) EXPECT_TRUE(action->shortcut().isEmpty());
}

// Compares rendered pictures of the titles, since the highlight shows only in the painting. Title
// 0 serves as a control that must not change, and highlightedMenu 0 must bring back exactly the
// plain picture.
TEST_F(ScreenTest, HighlightedTitleIsPaintedLit) {
  auto title_image = [this](int index) {
    return bar().grab(bar().actionGeometry(bar().actions().at(index))).toImage();
  };
  const QImage plain_send = title_image(1);
  const QImage plain_first = title_image(0);
  model_.highlightedMenu = kSendMenu;
  screen_->ShowMenuBar(model_);
  EXPECT_NE(title_image(1), plain_send);
  EXPECT_EQ(title_image(0), plain_first);
  model_.highlightedMenu = 0;
  screen_->ShowMenuBar(model_);
  EXPECT_EQ(title_image(1), plain_send);
}

// Qt reads a single ampersand as the mark of an access key, so the screen has to double it for the
// user to see one.
TEST_F(ScreenTest, LiteralAmpersandStaysText) {
  model_.bar[1].items[0].text = "Cut & Send";
  screen_->ShowMenuBar(model_);
  QMenu& send = *bar().actions().at(1)->menu();
  EXPECT_EQ(send.actions().at(0)->text(), QStringLiteral("Cut && Send\tCtrl+S"));
}

// Each case: which title is pressed, what the user then does inside the
// open menus, and what TrackMenu answers.
struct TrackCase {
  const char* name;
  // Index of the title in the bar, from 0: 1 is Send and 2 is Settings.
  int title;
  std::function<void()> user;
  // 0 when nothing was chosen; otherwise the menu and the item, counted from 1.
  long expected;
};

// The parameter is an index into TrackCases(), not the case itself.
class TrackMenuTest : public ScreenTest, public testing::WithParamInterface<int> {};

std::vector<TrackCase> TrackCases() {
  return {
      {"click an item", 1, [] { ClickItem(*OpenMenu(), "Again"); }, Choice(kSendMenu, 3)},
      {"item of a submenu by keys", 2,
       [] {
         QMenu* menu = OpenMenu();
         QTest::keyClick(menu->windowHandle(), Qt::Key_Down);
         // Down has highlighted Baud Rate, and Right opens its submenu, which then becomes the
         // active popup that OpenMenu finds.
         QTest::keyClick(menu->windowHandle(), Qt::Key_Right);
         QMenu* sub = OpenMenu();
         ASSERT_NE(sub, menu);
         // A submenu opened by key starts on its first item.
         QTest::keyClick(sub->windowHandle(), Qt::Key_Down);
         // The submenu started on 9600 and Down moved to 19200, so Return chooses item 2.
         QTest::keyClick(sub->windowHandle(), Qt::Key_Return);
       },
       Choice(kBaudMenu, 2)},
      {"item of a submenu by mouse", 2,
       [] {
         ClickItem(*OpenMenu(), "Baud Rate");
         // The first click opened the submenu, so this second OpenMenu call gives the submenu and
         // not Settings.
         ClickItem(*OpenMenu(), "9600");
       },
       Choice(kBaudMenu, 1)},
      {"dismissed with Escape", 1, [] { QTest::keyClick(OpenMenu()->windowHandle(), Qt::Key_Escape); }, 0},
      {"click on a disabled item, then Escape", 1,
       [] {
         ClickItem(*OpenMenu(), "Via USB");
         // A click on a disabled item chooses nothing and leaves the menu open, so Escape is
         // needed to end the tracking with 0.
         if (QMenu* still = OpenMenu()) QTest::keyClick(still->windowHandle(), Qt::Key_Escape);
       },
       0},
      {"slide to the next title and choose there", 1,
       [] {
         QMenuBar* bar = qobject_cast<QMenuBar*>(OpenMenu()->parentWidget());
         const QPoint next = bar->actionGeometry(bar->actions().at(2)).center();
         // The move goes to the window that holds the bar, so the title's centre is mapped from
         // bar to window coordinates. Settings then replaces Send as the open menu.
         QTest::mouseMove(bar->window()->windowHandle(), bar->mapTo(bar->window(), next));
         if (QMenu* menu = OpenMenu()) ClickItem(*menu, "Reset");
       },
       Choice(kSettingsMenu, 2)},
  };
}

TEST_P(TrackMenuTest, ReturnsTheChoice) {
  const TrackCase c = TrackCases()[GetParam()];
  SCOPED_TRACE(c.name);
  // The user's part must be handed over before TrackMenu is called, because that call returns only
  // once the menus are closed.
  WhenNested(c.user);
  EXPECT_EQ(screen_->TrackMenu(model_, TitleGlobal(c.title)), c.expected);
  EXPECT_EQ(OpenMenu(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Cases, TrackMenuTest, testing::Range(0, int(TrackCases().size())), [](const auto& info) {
  std::string name = TrackCases()[info.param].name;
  for (char& ch : name) {
    // Test names may hold only letters, digits and underscores, so "click an item" becomes
    // "click_an_item". Two cases must not end up with the same name.
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  }
  return name;
});

TEST_F(ScreenTest, TrackMenuOpensNothingAwayFromTitles) {
  // Two pixels from the right end is still on the bar but past its last title.
  const QPoint right_end = bar().mapToGlobal(QPoint(bar().width() - 2, bar().height() / 2));
  EXPECT_EQ(screen_->TrackMenu(model_, Point{short(right_end.y()), short(right_end.x())}), 0);
  // A disabled menu does not open even when its own title is pressed, so no user action is
  // prepared.
  model_.bar[1].enabled = false;
  EXPECT_EQ(screen_->TrackMenu(model_, TitleGlobal(1)), 0);
}

TEST_F(ScreenTest, QuitItemPostsQuitAndChoosesNothing) {
  WhenNested([] { ClickItem(*OpenMenu(), "Quit"); });
  // Quit belongs to the screen and not to the model, so the program gets 0 here and learns of it
  // through the Apple event.
  EXPECT_EQ(screen_->TrackMenu(model_, TitleGlobal(0)), 0);
  EXPECT_TRUE(sink_.Has(FOUR_CHAR_CODE("quit")));
}

TEST_F(ScreenTest, PressQueuedThenTrackedOpensThatMenu) {
  // The road of a real click: the press is queued, the program asks
  // FindWindow and then tracks from the press's point.
  QTest::mousePress(&main_window(), Qt::LeftButton, Qt::NoModifier, TitleInWindow(1));
  Pump();
  const auto downs = sink_.OfKind(mouseDown);
  ASSERT_EQ(downs.size(), 1u);
  WhenNested([this] {
    // The button is still down from the queued press. It is released inside the tracking, and the
    // menu has to stay open for the click that follows.
    QTest::mouseRelease(&main_window(), Qt::LeftButton, Qt::NoModifier, TitleInWindow(1));
    ClickItem(*OpenMenu(), "Via Serial");
  });
  EXPECT_EQ(screen_->TrackMenu(model_, downs[0].where), Choice(kSendMenu, 1));
}

}  // namespace
}  // namespace plotfeed_test
