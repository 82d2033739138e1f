// SPDX-License-Identifier: GPL-3.0-or-later
// The resource text format, and the application's resources as the program
// relies on them.
#include "toolbox/resource_parser.h"
#include "toolbox/resources.h"
#include "toolbox/testing.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using platform::resources::Parse;

// Every item gives one entry, so positions in the result match positions in menu.items and a whole
// menu can be compared in one expectation.
std::vector<std::string> Texts(const platform::resources::Menu& menu) {
  std::vector<std::string> texts;
  for (const auto& item : menu.items) texts.push_back(item.text);
  return texts;
}

}  // namespace

TEST(ApplicationResources, TheMenuBarAndItsMenus) {
  const auto& set = platform::resources::Current();
  const auto* bar = set.FindMenuBar(128);
  ASSERT_NE(bar, nullptr) << "the application's resources did not parse";
  EXPECT_EQ(bar->menus, (std::vector<short>{1, 128, 129, 130, 131}));
  EXPECT_EQ(set.FindMenu(1)->title, "Plotfeed");
  EXPECT_EQ(Texts(*set.FindMenu(1)), (std::vector<std::string>{"About Plotfeed…", "History…"}));
  const auto* send = set.FindMenu(128);
  EXPECT_EQ(Texts(*send), (std::vector<std::string>{"Send File via Serial Port…", "Send File via USB…", "Send Again"}));
  EXPECT_EQ(send->items[0].commandKey, 'S');
  EXPECT_EQ(send->items[1].commandKey, 'U');
  // Dimmed until the program names it after the first job.
  EXPECT_EQ(send->items[2].commandKey, 'R');
  EXPECT_FALSE(send->items[2].enabled);
  const auto* settings = set.FindMenu(129);
  EXPECT_EQ(Texts(*settings), (std::vector<std::string>{"Handshake", "Baud Rate", "Parity", "Data Bits", "Stop Bits"}));
  for (short i = 0; i < 5; ++i) EXPECT_EQ(settings->items[size_t(i)].submenuId, 200 + i);
  EXPECT_TRUE(set.FindMenu(130)->items.empty());
  EXPECT_TRUE(set.FindMenu(131)->items.empty());
}

// The position of a choice matters as much as its text, because a menu command carries the item's
// number, counted from 1. In menu 201, "38400" is the seventeenth entry, and the DailyWindow test
// sends baud-rate item 17 and expects 38400 baud. Inserting or reordering a line shifts the
// numbers of those after it.
TEST(ApplicationResources, TheSettingsSubmenusHoldTheChoicesTheSerialLineKnows) {
  const auto& set = platform::resources::Current();
  ASSERT_NE(set.FindMenu(200), nullptr);
  EXPECT_EQ(Texts(*set.FindMenu(200)), (std::vector<std::string>{"Hardware (RTS/CTS)", "Software (XON/XOFF)", "None"}));
  EXPECT_EQ(Texts(*set.FindMenu(201)),
            (std::vector<std::string>{"50",    "75",    "110",   "134",   "150",   "200",    "300",
                                      "600",   "1200",  "1800",  "2400",  "4800",  "9600",   "14400",
                                      "19200", "28800", "38400", "57600", "76800", "115200", "230400"}));
  EXPECT_EQ(Texts(*set.FindMenu(202)), (std::vector<std::string>{"None", "Odd", "Even"}));
  EXPECT_EQ(Texts(*set.FindMenu(203)), (std::vector<std::string>{"5", "6", "7", "8"}));
  EXPECT_EQ(Texts(*set.FindMenu(204)), (std::vector<std::string>{"1", "2"}));
}

TEST(ApplicationResources, TheProgressDialogAndTheAlerts) {
  const auto& set = platform::resources::Current();
  const auto* progress = set.FindDialog(128);
  ASSERT_NE(progress, nullptr);
  EXPECT_EQ(progress->variant, 5);
  ASSERT_EQ(progress->items.size(), 5u);
  EXPECT_EQ(progress->items[0].kind, platform::screen::ItemKind::kButton);
  EXPECT_EQ(progress->items[0].text, "Cancel");
  EXPECT_EQ(progress->items[1].kind, platform::screen::ItemKind::kProgressBar);
  EXPECT_EQ(progress->items[1].minimum, 0);
  for (int item : {2, 3, 4}) EXPECT_EQ(progress->items[item].kind, platform::screen::ItemKind::kStaticText) << item;
  // Every item lies inside the window.
  for (const auto& item : progress->items) {
    EXPECT_GE(item.bounds.top, 0);
    EXPECT_GE(item.bounds.left, 0);
    EXPECT_LE(item.bounds.bottom, progress->bounds.bottom);
    EXPECT_LE(item.bounds.right, progress->bounds.right);
  }
  const auto* about = set.FindAlert(129);
  ASSERT_NE(about, nullptr);
  EXPECT_EQ(about->buttons, std::vector<std::string>{"OK"});
  const auto* failure = set.FindAlert(130);
  ASSERT_NE(failure, nullptr);
  EXPECT_EQ(failure->lines, (std::vector<std::string>{"The file could not be sent.", "^0"}));
}

TEST(ResourceFormat, ReadsEveryKindWithItsOptions) {
  const auto parsed = Parse(R"(
# comment
menubar 5: 7 8   # trailing comment
menu 7 "Say \"hi\""
  item "A" key a submenu 9 disabled
  separator
dialog 3 "D" size 100 50 variant 1 hidden
  user rect 0 0 5 5
  progress rect 1 2 3 4 min 0 max 10 value 4
alert 4 caution "T"
  line "x"
  button "Keep" cancel
  button "Go"
)");
  ASSERT_TRUE(parsed.resources) << parsed.error;
  const auto& set = *parsed.resources;
  EXPECT_EQ(set.FindMenuBar(5)->menus, (std::vector<short>{7, 8}));
  const auto* menu = set.FindMenu(7);
  EXPECT_EQ(menu->title, "Say \"hi\"");
  ASSERT_EQ(menu->items.size(), 2u);
  EXPECT_EQ(menu->items[0].commandKey, 'a');
  EXPECT_EQ(menu->items[0].submenuId, 9);
  EXPECT_FALSE(menu->items[0].enabled);
  EXPECT_TRUE(menu->items[1].separator);
  const auto* dialog = set.FindDialog(3);
  EXPECT_FALSE(dialog->visible);
  EXPECT_EQ(dialog->bounds.right, 100);
  EXPECT_EQ(dialog->bounds.bottom, 50);
  EXPECT_EQ(dialog->items[1].maximum, 10);
  EXPECT_EQ(dialog->items[1].value, 4);
  EXPECT_EQ(set.FindAlert(4)->kind, platform::screen::AlertKind::kCaution);
  EXPECT_EQ(set.FindAlert(4)->cancelButton, 1);
  EXPECT_EQ(set.FindMenu(8), nullptr);
}

// A text that must be refused and the exact message expected for it. The name becomes part of the
// test's name, so it has to be unique and made of letters, digits or underscores.
struct BadCase {
  const char* name;
  const char* text;
  const char* error;
  // GoogleTest finds this by argument lookup and then prints the short name for a failing case
  // instead of the struct's raw bytes.
  friend void PrintTo(const BadCase& c, std::ostream* os) { *os << c.name; }
};

class ResourceFormatErrors : public testing::TestWithParam<BadCase> {};

// The message is compared whole, so a change of wording in the parser has to be made here too.
TEST_P(ResourceFormatErrors, NameTheLineAndWhatIsWrong) {
  const auto parsed = Parse(GetParam().text);
  EXPECT_FALSE(parsed.resources);
  EXPECT_EQ(parsed.error, GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(
    ResourceFormat, ResourceFormatErrors,
    testing::Values(
        BadCase{"UnclosedQuote", "menu 1 \"File\n", "line 1: a string has no closing quote"},
        BadCase{"ItemOutsideAMenu", "\n  item \"x\"", "line 2: \"item\" outside a menu, dialog or alert"},
        BadCase{"TwiceTheSameId", "menu 1 \"a\"\nmenu 1 \"b\"", "line 2: menu 1 is defined twice"},
        BadCase{"IdOutOfRange", "menu 40000 \"a\"", "line 1: menu wants an ID and a quoted title"},
        BadCase{"LongKey", "menu 1 \"a\"\n item \"b\" key ab", "line 2: key wants one character"},
        BadCase{"UnknownOption", "menu 1 \"a\"\n item \"b\" bold", "line 2: unknown item option \"bold\""},
        BadCase{"DialogWithoutSize", "dialog 1 \"a\"", "line 1: dialog wants a size"},
        BadCase{"ItemWithoutRect", "dialog 1 \"a\" size 10 10\n button \"OK\"", "line 2: button wants a rect"},
        BadCase{"ShortRect", "dialog 1 \"a\" size 10 10\n user rect 1 2 3", "line 2: rect wants top left bottom right"},
        BadCase{"BadAlertKind", "alert 1 loud \"a\"", "line 1: alert kind is note, caution or stop"},
        BadCase{"UnknownButtonOption", "alert 1 note \"a\"\n button \"OK\" bold",
                "line 2: button wants a quoted title and at most cancel"},
        BadCase{"TwoCancelButtons", "alert 1 note \"a\"\n button \"A\" cancel\n button \"B\" cancel",
                "line 3: an alert has one cancel button"},
        BadCase{"MenuBarWithoutColon", "menubar 1 2 3", "line 1: menubar wants an ID followed by ':'"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ResourceFormat, AnInstalledSetReplacesTheApplicationsUntilRemoved) {
  auto parsed = Parse("menu 1 \"Other\"");
  ASSERT_TRUE(parsed.resources);
  platform::testing::InstallResources(*parsed.resources);
  EXPECT_EQ(platform::resources::Current().FindMenu(1)->title, "Other");
  // The installed set takes the place of the application's as a whole and is not laid over it: bar
  // 128 is absent from the new text, so it is not found.
  EXPECT_EQ(platform::resources::Current().FindMenuBar(128), nullptr);
  // The current set is shared by the whole process. Without this call, tests that run later would
  // still find "Other" as menu 1.
  platform::testing::UseApplicationResources();
  EXPECT_EQ(platform::resources::Current().FindMenu(1)->title, "Plotfeed");
}
