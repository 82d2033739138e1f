// SPDX-License-Identifier: GPL-3.0-or-later
// Where the Toolbox puts a new dialog (over the main window, kept on the
// desktop), the items AppendDITL adds to an open dialog, and the menu title
// a movable modal dialog leaves unlit.
#include "Dialogs.h"
#include "MacMemory.h"
#include "Menus.h"
#include "toolbox/resource_parser.h"
#include "toolbox/resources.h"
#include "toolbox/testing.h"
#include "toolbox/windows.h"
#include "scripted_user.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>
#include <vector>

// Found by lookup from the test's comparisons: Rect lives in the global namespace.
static bool operator==(const Rect& a, const Rect& b) {
  return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
}
static std::ostream& operator<<(std::ostream& os, const Rect& r) {
  return os << "{" << r.top << ", " << r.left << ", " << r.bottom << ", " << r.right << "}";
}

namespace {

using platform::screen::ItemKind;
using plotfeed::testing::ScriptedUser;

// Dialog 1 is a movable modal dialog of 300 by 100 with a button; dialog 2
// the same as a plain window.
constexpr const char* kTestResources = R"(
menubar 1: 10
menu 10 "File"
  item "Send"
dialog 1 "Modal" size 300 100 variant 5
  button "Stop" rect 70 220 90 290
dialog 2 "Plain" size 300 100
  button "Stop" rect 70 220 90 290
)";

class DialogTest : public testing::Test {
 protected:
  void SetUp() override {
    auto parsed = platform::resources::Parse(kTestResources);
    ASSERT_TRUE(parsed.resources) << parsed.error;
    platform::testing::InstallResources(*parsed.resources);
    MenuBarHandle bar = GetNewMBar(1);
    ASSERT_NE(bar, nullptr);
    SetMenuBar(bar);
    DisposeHandle(bar);
    DrawMenuBar();
  }
  void TearDown() override {
    for (DialogRef dialog : opened_) DisposeDialog(dialog);
    platform::testing::UseApplicationResources();
  }
  DialogRef Open(SInt16 id) {
    DialogRef dialog = GetNewDialog(id, nullptr, kFirstWindowOfClass);
    EXPECT_NE(dialog, nullptr);
    if (dialog) opened_.push_back(dialog);
    return dialog;
  }
  const platform::screen::WindowModel& Shown(DialogRef dialog) {
    return *user_.screen().Window(GetDialogWindow(dialog)->id);
  }

  ScriptedUser user_;
  std::vector<DialogRef> opened_;
};

// --- Placement ---------------------------------------------------------------

struct PlaceCase {
  const char* name;
  Rect mainWindow;  // its frame; empty: not known
  Rect expected;    // the dialog's content, global
};

void PrintTo(const PlaceCase& c, std::ostream* os) { *os << c.name; }

// The headless desktop is 1024 by 768, the dialog 300 by 100 under a title
// bar of 20; its title bar stays below the menu bar (top 44 at the least).
const PlaceCase kPlaces[] = {
    {"CentredOnTheMainWindow", {100, 200, 300, 700}, {160, 300, 260, 600}},
    {"KeptOnTheDesktopAtTheRight", {100, 900, 300, 1400}, {160, 724, 260, 1024}},
    {"KeptOnTheDesktopAtTheBottom", {700, 200, 900, 700}, {668, 300, 768, 600}},
    {"TitleBarBelowTheMenuBar", {-100, 200, 60, 700}, {44, 300, 144, 600}},
    {"AcrossTheDesktopWhileTheMainWindowIsNotKnown", {0, 0, 0, 0}, {222, 362, 322, 662}},
};

class DialogPlace : public DialogTest, public testing::WithParamInterface<PlaceCase> {};

TEST_P(DialogPlace, TheWindowAndTheScreenAgree) {
  user_.screen().SetMainWindowFrame(GetParam().mainWindow);
  DialogRef dialog = Open(1);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(GetDialogWindow(dialog)->bounds, GetParam().expected);
  EXPECT_EQ(Shown(dialog).bounds, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Dialogs, DialogPlace, testing::ValuesIn(kPlaces),
                         [](const auto& info) { return std::string(info.param.name); });

// --- AppendDITL ----------------------------------------------------------------

struct ListedItem {
  Rect bounds;
  DialogItemType type;
  std::string text;
};

// An item list in the resource format.
Handle ItemList(const std::vector<ListedItem>& items) {
  std::vector<char> bytes;
  auto put16 = [&](SInt16 v) {
    bytes.push_back(char((UInt16(v) >> 8) & 0xFF));
    bytes.push_back(char(UInt16(v) & 0xFF));
  };
  put16(SInt16(items.size() - 1));
  for (const auto& item : items) {
    bytes.insert(bytes.end(), 4, 0);
    for (SInt16 edge : {item.bounds.top, item.bounds.left, item.bounds.bottom, item.bounds.right}) put16(edge);
    bytes.push_back(char(item.type));
    bytes.push_back(char(item.text.size()));
    bytes.insert(bytes.end(), item.text.begin(), item.text.end());
    if (item.text.size() % 2) bytes.push_back(0);
  }
  Handle h = NewHandle(Size(bytes.size()));
  std::memcpy(*h, bytes.data(), bytes.size());
  return h;
}

std::string ItemText(DialogRef dialog, DialogItemIndex item) {
  DialogItemType type = 0;
  Handle handle = nullptr;
  GetDialogItem(dialog, item, &type, &handle, nullptr);
  Str255 text;
  GetDialogItemText(handle, text);
  return std::string(reinterpret_cast<const char*>(text + 1), text[0]);
}

TEST_F(DialogTest, AppendedItemsAreNumberedOnAndTheWindowGrowsToHoldThem) {
  user_.screen().SetMainWindowFrame({100, 200, 300, 700});
  DialogRef dialog = Open(1);
  ASSERT_NE(dialog, nullptr);
  const Rect before = GetDialogWindow(dialog)->bounds;
  Handle list = ItemList({{{4, 16, 24, 280}, DialogItemType(statText | itemDisable), "Odd length"},
                          {{30, 16, 50, 100}, kButtonDialogItem, "More"}});
  AppendDITL(dialog, list, appendDITLBottom);
  DisposeHandle(list);

  ASSERT_EQ(CountDITL(dialog), 3);
  EXPECT_EQ(ItemText(dialog, 2), "Odd length");
  Rect box{};
  GetDialogItem(dialog, 3, nullptr, nullptr, &box);
  EXPECT_EQ(box, (Rect{130, 16, 150, 100})) << "not under the dialog's own items";
  const Rect after = GetDialogWindow(dialog)->bounds;
  EXPECT_EQ(after, (Rect{before.top, before.left, short(before.top + 150), before.right}));
  const auto& shown = Shown(dialog);
  EXPECT_EQ(shown.bounds, after);
  ASSERT_EQ(shown.items.size(), 3u);
  EXPECT_EQ(shown.items[1].kind, ItemKind::kStaticText);
  EXPECT_EQ(shown.items[1].text, "Odd length");
  EXPECT_EQ(shown.items[2].kind, ItemKind::kButton);

  // The appended button is a control and answers a click as item 3.
  ControlRef control = nullptr;
  EXPECT_EQ(GetDialogItemAsControl(dialog, 3, &control), noErr);
  EventRecord click{};
  click.what = mouseDown;
  click.where = Point{short(after.top + 140), short(after.left + 50)};
  DialogRef hit = nullptr;
  DialogItemIndex item = 0;
  EXPECT_TRUE(DialogSelect(&click, &hit, &item));
  EXPECT_EQ(item, 3);
}

TEST_F(DialogTest, ItemsAppendedAtTheRightWidenTheWindow) {
  DialogRef dialog = Open(1);
  ASSERT_NE(dialog, nullptr);
  const Rect before = GetDialogWindow(dialog)->bounds;
  Handle list = ItemList({{{10, 0, 30, 80}, statText, "Side"}});
  AppendDITL(dialog, list, appendDITLRight);
  DisposeHandle(list);
  Rect box{};
  GetDialogItem(dialog, 2, nullptr, nullptr, &box);
  EXPECT_EQ(box, (Rect{10, 300, 30, 380}));
  EXPECT_EQ(GetDialogWindow(dialog)->bounds, (Rect{before.top, before.left, before.bottom, short(before.left + 380)}));
}

TEST_F(DialogTest, AListCutShortLeavesTheDialogAsItWas) {
  DialogRef dialog = Open(1);
  ASSERT_NE(dialog, nullptr);
  const Rect before = GetDialogWindow(dialog)->bounds;
  Handle list = ItemList({{{4, 16, 24, 280}, statText, "Cut"}, {{30, 16, 50, 100}, statText, "Short"}});
  SetHandleSize(list, GetHandleSize(list) - 3);
  AppendDITL(dialog, list, appendDITLBottom);
  DisposeHandle(list);
  EXPECT_EQ(CountDITL(dialog), 1);
  EXPECT_EQ(GetDialogWindow(dialog)->bounds, before);
  EXPECT_EQ(Shown(dialog).items.size(), 1u);
}

// --- The menu title while a dialog is up ----------------------------------------

struct HighlightCase {
  const char* name;
  SInt16 dialog;
  short litAfter;
};

void PrintTo(const HighlightCase& c, std::ostream* os) { *os << c.name; }

class HighlightWithDialog : public DialogTest, public testing::WithParamInterface<HighlightCase> {};

// The command's title is lit until the command returns; a movable modal
// dialog that the command opens keeps the menus out of reach, and the lit
// title would read as a menu still in use.
TEST_P(HighlightWithDialog, AMovableModalDialogUnlightsTheTitle) {
  HiliteMenu(10);
  ASSERT_EQ(user_.highlightedMenu(), 10);
  ASSERT_NE(Open(GetParam().dialog), nullptr);
  EXPECT_EQ(user_.highlightedMenu(), GetParam().litAfter);
}

INSTANTIATE_TEST_SUITE_P(Dialogs, HighlightWithDialog,
                         testing::Values(HighlightCase{"MovableModal", 1, 0}, HighlightCase{"PlainWindow", 2, 10}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
