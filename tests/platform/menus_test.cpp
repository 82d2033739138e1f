// SPDX-License-Identifier: GPL-3.0-or-later
// The Menu Manager on the headless screen: loading, items, marks, enabled
// states, literal texts, MenuSelect, MenuKey and the title highlight.
#include "MacMemory.h"
#include "MacWindows.h"
#include "Menus.h"
#include "toolbox/resource_parser.h"
#include "toolbox/resources.h"
#include "toolbox/testing.h"
#include "pipe_source.h"
#include "scripted_user.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using plotfeed::testing::ScriptedUser;

// A small bar: menu 10 leads to submenu 20, which leads to 30; menu 11 has a
// disabled item with a key, and an item leading to a submenu through a
// disabled item.
constexpr const char* kTestResources = R"(
menubar 1: 10 11
menu 10 "File"
  item "Open" key O
  item "More" submenu 20
menu 11 "Edit"
  item "Cut" key X disabled
  item "Copy" key C
  item "Hidden" submenu 21 disabled
menu 20 "More"
  item "Deeper" submenu 30
  item "Second" key D
menu 21 "Unreachable"
  item "Paste" key V
menu 30 "Deepest"
  item "Bottom" key B
)";

// Parses the table, installs it as the resources, then builds the bar from menubar 1. That entry
// names only menus 10 and 11, so 20, 21 and 30 have to be inserted separately. The function
// returns void because ASSERT_ macros leave a function with a plain return; a failed one ends this
// helper, not the test that called it.
void InstallTestMenus() {
  auto parsed = platform::resources::Parse(kTestResources);
  ASSERT_TRUE(parsed.resources) << parsed.error;
  platform::testing::InstallResources(*parsed.resources);
  MenuBarHandle bar = GetNewMBar(1);
  ASSERT_NE(bar, nullptr);
  SetMenuBar(bar);
  // SetMenuBar has already taken the list, so the handle can go before the submenus are added and
  // the bar is drawn.
  DisposeHandle(bar);
  // hierMenu puts a menu among the submenus instead of on the bar, where an item's submenu number
  // can find it.
  for (short id : {20, 21, 30}) InsertMenu(GetMenu(id), hierMenu);
  DrawMenuBar();
}

// A Pascal string from text (at most 255 bytes).
struct Pascal {
  // The length goes into bytes[0] and the text starts at bytes[1], so "third" is stored as 5, 't',
  // 'h', 'i', 'r', 'd'. A length of 255 fills the array exactly; a longer text would run past its
  // end.
  explicit Pascal(std::string_view text) {
    bytes[0] = static_cast<unsigned char>(text.size());
    std::copy(text.begin(), text.end(), bytes + 1);
  }
  unsigned char bytes[256] = {};
};

// Packs a result the way MenuSelect and MenuKey return it: menu ID in the high 16 bits, item
// number in the low 16. Choice(11, 2) is 11 * 65536 + 2 = 720898. The item must not be negative,
// since its sign bits would overwrite the menu ID.
long Choice(short menu, short item) { return (long(menu) << 16) | item; }

}  // namespace

TEST(ApplicationMenus, TheBarHoldsItsMenusAndTheSubmenusAreInstalledApart) {
  ScriptedUser user;
  MenuBarHandle bar = GetNewMBar(128);
  ASSERT_NE(bar, nullptr);
  SetMenuBar(bar);
  DrawMenuBar();
  DisposeHandle(bar);  // the menus stay installed
  for (short id = 200; id <= 204; ++id) InsertMenu(GetMenu(id), hierMenu);

  // The bar is compared in order, left to right. The five menus inserted with hierMenu must not
  // show up in it, and they are counted apart below.
  std::vector<short> barIds;
  for (const auto& menu : user.menuBar().bar) barIds.push_back(menu.id);
  EXPECT_EQ(barIds, (std::vector<short>{1, 128, 129, 130, 131}));
  EXPECT_EQ(user.menuBar().submenus.size(), 5u);
  // GetMenuHandle has to find menus of both kinds: 128, 130 and 131 are on the bar, 200 and 204
  // are submenus.
  for (short id : {128, 130, 131, 200, 204}) EXPECT_NE(GetMenuHandle(id), nullptr) << id;
  EXPECT_EQ(CountMenuItems(GetMenuHandle(130)), 0);
  EXPECT_EQ(CountMenuItems(GetMenuHandle(131)), 0);
  EXPECT_EQ(GetMenuHandle(999), nullptr);
  EXPECT_EQ(user.Item(129, 2)->submenuId, 201);
  EXPECT_EQ(user.Item(128, 1)->commandKey, 'S');
}

TEST(MenuLoading, GetMenuGivesTheSameMenuEveryTimeAndNullForNone) {
  ScriptedUser user;
  InstallTestMenus();
  // These compare handles, not contents: a change made through one of them has to be seen through
  // the other, so GetMenu may not build a second copy of an installed menu.
  EXPECT_EQ(GetMenu(20), GetMenuHandle(20));
  EXPECT_EQ(GetMenu(20), GetMenu(20));
  EXPECT_EQ(GetMenu(77), nullptr);
  EXPECT_EQ(GetNewMBar(77), nullptr);
  // Installing an installed menu again changes nothing.
  InsertMenu(GetMenu(20), hierMenu);
  // Still 20, 21 and 30. A second entry for 20 would make it four.
  EXPECT_EQ(user.menuBar().submenus.size(), 3u);
}

TEST(MenuLoading, InsertMenuPutsABarMenuBeforeTheGivenOne) {
  ScriptedUser user;
  InstallTestMenus();
  // Menu 20 is already installed as a submenu, and inserting an installed menu does nothing, so it
  // has to be deleted before it can take a place on the bar.
  DeleteMenu(20);
  InsertMenu(GetMenu(20), 11);
  std::vector<short> barIds;
  for (const auto& menu : user.menuBar().bar) barIds.push_back(menu.id);
  EXPECT_EQ(barIds, (std::vector<short>{10, 20, 11}));
}

TEST(MenuItems, CheckMarksShowAndGoOnTheScreen) {
  ScriptedUser user;
  InstallTestMenus();
  MenuRef edit = GetMenuHandle(11);
  CheckMenuItem(edit, 2, true);
  // Item 3 is disabled in the resources; a mark does not depend on the enabled state.
  CheckMenuItem(edit, 3, true);
  EXPECT_EQ(user.CheckedItems(11), (std::vector<short>{2, 3}));
  CheckMenuItem(edit, 2, false);
  EXPECT_EQ(user.CheckedItems(11), std::vector<short>{3});
  CharParameter mark = 0;
  GetItemMark(edit, 3, &mark);
  EXPECT_EQ(mark, checkMark);
}

TEST(MenuItems, EnabledStatesOfItemsAndOfWholeMenus) {
  ScriptedUser user;
  InstallTestMenus();
  MenuRef edit = GetMenuHandle(11);
  EXPECT_FALSE(user.ItemEnabled(11, 1));
  EnableMenuItem(edit, 1);
  DisableMenuItem(edit, 2);
  EXPECT_TRUE(user.ItemEnabled(11, 1));
  EXPECT_FALSE(user.ItemEnabled(11, 2));
  EXPECT_TRUE(IsMenuItemEnabled(edit, 1));
  // Item 0 stands for the whole menu. Item 1 was enabled just above, yet it must now read as
  // disabled both on the screen and through IsMenuItemEnabled, because an item counts as enabled
  // only while its menu is.
  DisableMenuItem(edit, 0);
  EXPECT_FALSE(user.ItemEnabled(11, 1));
  EXPECT_FALSE(IsMenuItemEnabled(edit, 1));
}

TEST(MenuItems, AppendedItemsGetTheirRealTextLiterally) {
  ScriptedUser user;
  InstallTestMenus();
  MenuRef file = GetMenuHandle(10);
  AppendMenu(file, Pascal("some text").bytes);
  // AppendMenu reads characters such as ; ( / and < as instructions, while SetMenuItemText takes
  // them as they are. Adding a plain placeholder first and then setting the text is therefore how
  // an arbitrary name gets in. Here ';' must not split the item, '(' must not disable it and "/Q"
  // must not give it a key.
  SetMenuItemText(file, CountMenuItems(file), Pascal("ttyS0;(x)/Q!^1<B-").bytes);
  EXPECT_EQ(CountMenuItems(file), 3);
  const auto* item = user.Item(10, 3);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->text, "ttyS0;(x)/Q!^1<B-");
  EXPECT_TRUE(item->enabled);
  EXPECT_EQ(item->commandKey, 0);
  Str255 back;
  GetMenuItemText(file, 3, back);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(back + 1), back[0]), "ttyS0;(x)/Q!^1<B-");
}

TEST(MenuItems, DeletedItemGoesAndTheRestMoveUp) {
  ScriptedUser user;
  InstallTestMenus();
  MenuRef file = GetMenuHandle(10);
  AppendMenu(file, Pascal("third").bytes);
  const std::vector<std::string> before = user.ItemTexts(10);
  ASSERT_EQ(before.size(), 3u);
  DeleteMenuItem(file, 0);  // out of range: nothing
  DeleteMenuItem(file, 4);
  EXPECT_EQ(user.ItemTexts(10), before);
  // The later items move up by one, so the old items 2 and 3 become 1 and 2.
  DeleteMenuItem(file, 1);
  EXPECT_EQ(user.ItemTexts(10), (std::vector<std::string>{before[1], before[2]}));
  // The last item goes first, so the number of the remaining one does not change between the two
  // calls.
  DeleteMenuItem(file, 2);
  DeleteMenuItem(file, 1);
  EXPECT_EQ(CountMenuItems(file), 0);
  DeleteMenuItem(nullptr, 1);
}

// One AppendMenu call and the items it should add. The three vectors run in parallel, one entry
// for each added item, and must be equally long: the test loops over texts and uses the same index
// in the other two.
struct AppendCase {
  const char* name;
  const char* data;
  std::vector<std::string> texts;
  std::vector<bool> enabled;
  std::vector<char> keys;
  // GoogleTest finds this through the argument's type and prints the case name in its messages
  // instead of the raw object.
  friend void PrintTo(const AppendCase& c, std::ostream* os) { *os << c.name; }
};

class AppendMenuData : public testing::TestWithParam<AppendCase> {};

TEST_P(AppendMenuData, MetacharactersDescribeTheItems) {
  ScriptedUser user;
  InstallTestMenus();
  MenuRef menu = GetMenuHandle(30);
  AppendMenu(menu, Pascal(GetParam().data).bytes);
  const auto texts = user.ItemTexts(30);
  // Menu 30 starts with one item, "Bottom", so the total is one more than the number added.
  ASSERT_EQ(texts.size(), 1 + GetParam().texts.size());
  for (size_t i = 0; i < GetParam().texts.size(); ++i) {
    // Item numbers start at 1 and "Bottom" holds that one, so the first added item, i = 0, is item
    // 2.
    const auto* item = user.Item(30, short(i + 2));
    EXPECT_EQ(item->text, GetParam().texts[i]) << i;
    EXPECT_EQ(item->enabled, GetParam().enabled[i]) << i;
    EXPECT_EQ(item->commandKey, GetParam().keys[i]) << i;
  }
}

// In "A;(B;C/k" the semicolons separate three items, the parenthesis disables B, and "/k" gives C
// a key that is kept as the capital K. "(-" becomes a disabled item with empty text. "<B" and "^1"
// are taken out of the visible text. Empty data still adds one enabled item with no text.
INSTANTIATE_TEST_SUITE_P(MenuItems, AppendMenuData,
                         testing::Values(AppendCase{"Plain", "some text", {"some text"}, {true}, {0}},
                                         AppendCase{
                                             "Several", "A;(B;C/k", {"A", "B", "C"}, {true, false, true}, {0, 0, 'K'}},
                                         AppendCase{"Separator", "(-", {""}, {false}, {0}},
                                         AppendCase{"StyleAndIconTaken", "Bold<B^1", {"Bold"}, {true}, {0}},
                                         AppendCase{"EmptyData", "", {""}, {true}, {0}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MenuItems, BadInputFailsSoftly) {
  ScriptedUser user;
  InstallTestMenus();
  MenuRef file = GetMenuHandle(10);
  const auto before = user.ItemTexts(10);
  // Items and menus that do not exist.
  SetMenuItemText(file, 0, Pascal("x").bytes);
  SetMenuItemText(file, 9, Pascal("x").bytes);
  SetMenuItemText(nullptr, 1, Pascal("x").bytes);
  SetMenuItemText(file, 1, nullptr);
  CheckMenuItem(file, 9, true);
  CheckMenuItem(nullptr, 1, true);
  EnableMenuItem(nullptr, 1);
  DisableMenuItem(file, 40);
  AppendMenu(nullptr, Pascal("x").bytes);
  InsertMenu(nullptr, 0);
  EXPECT_EQ(CountMenuItems(nullptr), 0);
  EXPECT_EQ(user.ItemTexts(10), before);
  EXPECT_TRUE(user.CheckedItems(10).empty());
  // Filled with "abc" beforehand, so that a length of 0 afterwards proves the call cleared the
  // buffer rather than leaving it alone.
  Str255 text = {3, 'a', 'b', 'c'};
  GetMenuItemText(file, 9, text);
  EXPECT_EQ(text[0], 0);
}

TEST(MenuItems, TextThatIsNotUtf8IsShownWithReplacementCharacters) {
  ScriptedUser user;
  InstallTestMenus();
  // \xE9 followed by a space is a cut-off sequence and gives one replacement character. \xC0 and
  // \xAF are each invalid by themselves, so they give two. EF BF BD is U+FFFD in UTF-8.
  SetMenuItemText(GetMenuHandle(10), 1, Pascal("caf\xE9 \xC0\xAF").bytes);
  EXPECT_EQ(user.ItemText(10, 1), "caf\xEF\xBF\xBD \xEF\xBF\xBD\xEF\xBF\xBD");
}

TEST(MenuItems, ALongTextComesBackCutTo255BytesOnACharacterBoundary) {
  ScriptedUser user;
  InstallTestMenus();
  // 127 two-byte characters and one more byte would be 255 bytes; make the
  // cut fall inside the 128th character.
  std::string longText = "a";
  for (int i = 0; i < 200; ++i) longText += "\xC3\xA9";
  Pascal cut(longText.substr(0, 255));
  SetMenuItemText(GetMenuHandle(10), 1, cut.bytes);
  Str255 back;
  GetMenuItemText(GetMenuHandle(10), 1, back);
  EXPECT_EQ(back[0], 255);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(back + 1), back[0]), longText.substr(0, 255));
}

// A key press and its outcome: expected is the packed menu and item, or 0 when nothing matches,
// and highlighted is the ID of the bar menu whose title stays lit, or 0 for none.
struct KeyCase {
  const char* name;
  char key;
  long expected;
  short highlighted;
  friend void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }
};

class MenuKeys : public testing::TestWithParam<KeyCase> {};

TEST_P(MenuKeys, FindOnlyEnabledItemsAndLightTheirBarTitle) {
  ScriptedUser user;
  InstallTestMenus();
  EXPECT_EQ(MenuKey(GetParam().key), GetParam().expected);
  EXPECT_EQ(user.highlightedMenu(), GetParam().highlighted);
}

// Keys match in either case: 'c' finds the item with key C. For an item in a submenu the bar title
// it hangs from lights up, so 'D' in menu 20 and 'b' in menu 30 both light menu 10. 'V' exists
// only in menu 21, behind a disabled item, so it is not found. NUL needs its own case because an
// item without a key stores 0 as its commandKey and must not match it.
INSTANTIATE_TEST_SUITE_P(Menus, MenuKeys,
                         testing::Values(KeyCase{"BarItem", 'O', Choice(10, 1), 10},
                                         KeyCase{"LowerCase", 'c', Choice(11, 2), 11},
                                         KeyCase{"DisabledItem", 'X', 0, 0}, KeyCase{"Submenu", 'D', Choice(20, 2), 10},
                                         KeyCase{"SubmenuOfASubmenu", 'b', Choice(30, 1), 10},
                                         KeyCase{"BehindADisabledItem", 'V', 0, 0}, KeyCase{"NoSuchKey", 'Z', 0, 0},
                                         KeyCase{"NulIsNoKey", '\0', 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MenuKey, AKeyOfADisabledMenuIsNotFound) {
  ScriptedUser user;
  InstallTestMenus();
  DisableMenuItem(GetMenuHandle(10), 0);
  EXPECT_EQ(MenuKey('O'), 0);
  // 'D' belongs to menu 20, which is reached only through menu 10, so disabling the bar menu cuts
  // off the keys of its submenus too.
  EXPECT_EQ(MenuKey('D'), 0);
}

TEST(MenuSelect, ReturnsTheChosenItemAndLeavesItsTitleHighlighted) {
  ScriptedUser user;
  InstallTestMenus();
  // The choice is scripted before MenuSelect is called, because MenuSelect returns only once the
  // user has answered.
  user.ChooseMenuItem(11, 2);
  EXPECT_EQ(MenuSelect(*user.screen().MenuTitlePoint(11)), Choice(11, 2));
  EXPECT_EQ(user.highlightedMenu(), 11);
  // MenuSelect leaves the title lit so that it can stay so while the command runs; the caller has
  // to turn it off with HiliteMenu(0).
  HiliteMenu(0);
  EXPECT_EQ(user.highlightedMenu(), 0);
}

TEST(MenuSelect, AnItemOfASubmenuHighlightsTheBarTitleItHangsFrom) {
  ScriptedUser user;
  InstallTestMenus();
  user.ChooseMenuItem(30, 1);
  // The press is on the title of menu 10, but the result names menu 30, where the item sits.
  EXPECT_EQ(MenuSelect(*user.screen().MenuTitlePoint(10)), Choice(30, 1));
  EXPECT_EQ(user.highlightedMenu(), 10);
}

// The raw answer the screen hands back from tracking. MenuSelect must check it against the menus
// and turn each of these into 0.
struct NoChoiceCase {
  const char* name;
  long answer;
  friend void PrintTo(const NoChoiceCase& c, std::ostream* os) { *os << c.name; }
};

class MenuSelectNothing : public testing::TestWithParam<NoChoiceCase> {};

TEST_P(MenuSelectNothing, GivesZeroAndNoHighlight) {
  ScriptedUser user;
  InstallTestMenus();
  // AnswerMenu supplies the number as it is, so the test can return choices that a user could not
  // make. The answer is copied into the lambda, which runs later, inside MenuSelect.
  user.AnswerMenu([answer = GetParam().answer](const auto&) { return answer; });
  EXPECT_EQ(MenuSelect(*user.screen().MenuTitlePoint(10)), 0);
  EXPECT_EQ(user.highlightedMenu(), 0);
}

// Item 1 of menu 11 is disabled, item 2 of menu 10 only opens menu 20, and menu 10 has no item 9.
// Menu 21 is installed and its item is enabled, but the item leading to it is disabled, so its
// choice is refused as well.
INSTANTIATE_TEST_SUITE_P(Menus, MenuSelectNothing,
                         testing::Values(NoChoiceCase{"Dismissed", 0}, NoChoiceCase{"DisabledItem", Choice(11, 1)},
                                         NoChoiceCase{"ItemThatLeadsToASubmenu", Choice(10, 2)},
                                         NoChoiceCase{"NoSuchItem", Choice(10, 9)},
                                         NoChoiceCase{"NoSuchMenu", Choice(99, 1)},
                                         NoChoiceCase{"SubmenuNotReachable", Choice(21, 1)}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MenuSelect, TheScreenSeesTheMenusAsTheyAreWhenTrackingStarts) {
  ScriptedUser user;
  InstallTestMenus();
  CheckMenuItem(GetMenuHandle(20), 2, true);
  DisableMenuItem(GetMenuHandle(10), 1);
  MenuSelect(*user.screen().MenuTitlePoint(10));
  ASSERT_EQ(user.menusTracked().size(), 1u);
  const auto& tracked = user.menusTracked()[0];
  // The snapshot's lists count from 0 while item numbers count from 1: items[0] is item 1 of menu
  // 10, and submenus[0] is menu 20, the first one inserted.
  EXPECT_FALSE(tracked.bar[0].items[0].enabled);
  EXPECT_EQ(tracked.submenus[0].items[1].mark, checkMark);
}

TEST(MenuSelect, TheScreensQuitItemPostsQuitAndChoosesNothing) {
  ScriptedUser user;
  InstallTestMenus();
  user.ChooseQuit();
  EXPECT_EQ(MenuSelect(*user.screen().MenuTitlePoint(10)), 0);
  EventRecord event;
  // Quit arrives through the event queue and not as MenuSelect's result, which is 0. The mask lets
  // only high-level events through, and the wait time of 0 keeps the test from hanging when none
  // was posted.
  ASSERT_TRUE(WaitNextEvent(highLevelEventMask, &event, 0, nullptr));
  EXPECT_EQ(event.what, kHighLevelEvent);
}

TEST(MenuLoop, APressOnATitleAndACommandKeyReachTheProgramAsItsLoopExpects) {
  ScriptedUser user;
  InstallTestMenus();
  user.ChooseMenuItem(20, 2);
  // The actions are tied to the first and second wait, so the key press cannot arrive before the
  // loop has dealt with the click.
  user.AtWait(1, [](ScriptedUser& u) { u.ClickMenuTitle(10); });
  user.AtWait(2, [](ScriptedUser& u) { u.PressCommandKey('c'); });
  std::vector<long> chosen;
  // The shape of the program's event loop, bounded.
  for (int turn = 0; turn < 20 && chosen.size() < 2; ++turn) {
    EventRecord event;
    // A wait without an event still uses up a turn, so the loop ends after 20 turns even if an
    // expected event never comes.
    if (!WaitNextEvent(everyEvent, &event, 1, nullptr)) continue;
    if (event.what == mouseDown) {
      WindowRef window;
      ASSERT_EQ(FindWindow(event.where, &window), inMenuBar);
      chosen.push_back(MenuSelect(event.where));
    } else if (event.what == keyDown && (event.modifiers & cmdKey)) {
      // The message carries more than the character, so charCodeMask cuts out the character code
      // before the lookup.
      chosen.push_back(MenuKey(CharParameter(event.message & charCodeMask)));
    }
    // MenuSelect and MenuKey both leave a title lit after a match. Clearing it after each handled
    // event is what makes the last check of this test hold.
    HiliteMenu(0);
  }
  EXPECT_EQ(chosen, (std::vector<long>{Choice(20, 2), Choice(11, 2)}));
  EXPECT_EQ(user.highlightedMenu(), 0);
}

namespace {

struct DeviceChangeCase {
  const char* name;
  bool deviceWatch;  // the source that fires watches the devices
  bool fires;        // while the menu is open
  long expected;
  friend void PrintTo(const DeviceChangeCase& c, std::ostream* os) { *os << c.name; }
};

class MenuSelectWhileDevicesChange : public testing::TestWithParam<DeviceChangeCase> {};

// The menus list the devices as they were when the tracking began: a port or
// cutter that comes or goes meanwhile closes them, and what the user chose
// in the stale list is no choice.
TEST_P(MenuSelectWhileDevicesChange, ADeviceThatComesOrGoesClosesTheMenus) {
  ScriptedUser user;
  InstallTestMenus();
  auto* source = new support::PipeSource;
  source->changesDevices = GetParam().deviceWatch;
  platform::cf::MainRunLoop().Add(source);
  user.AnswerMenu([&](const auto&) {
    if (GetParam().fires) source->Fire();
    return Choice(10, 1);
  });
  EXPECT_EQ(MenuSelect(*user.screen().MenuTitlePoint(10)), GetParam().expected);
  EXPECT_EQ(user.highlightedMenu(), GetParam().expected ? 10 : 0);
  EXPECT_EQ(source->runs, 0) << "the source ran inside the menu tracking";
  platform::cf::MainRunLoop().Remove(source);
  source->Release();
}

INSTANTIATE_TEST_SUITE_P(Menus, MenuSelectWhileDevicesChange,
                         testing::Values(DeviceChangeCase{"DeviceWatchFires", true, true, 0},
                                         DeviceChangeCase{"DeviceWatchQuiet", true, false, Choice(10, 1)},
                                         DeviceChangeCase{"OtherSourceFires", false, true, Choice(10, 1)}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
