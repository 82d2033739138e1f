// SPDX-License-Identifier: GPL-3.0-or-later
// The Toolbox over the Qt screen, the road the program takes: input reaches
// WaitNextEvent, a press on the bar is inMenuBar for FindWindow, MenuSelect
// and MenuKey answer the user's choice, DialogSelect sees the Cancel click,
// and quit requests arrive as Apple events.
#include "program_window.h"

#include <gtest/gtest.h>

#include "AppleEvents.h"
#include "Dialogs.h"
#include "Events.h"
#include "MacMemory.h"
#include "MacWindows.h"
#include "Menus.h"
#include "QuitAfterTransferNote.h"
#include "TextUtils.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <csignal>
#include <cstdlib>
#include <functional>

namespace plotfeed_test {
namespace {

// These are positions on the bar, counted from 0, not menu ids: title 1 is menu 128 and title 2 is
// menu 129.
constexpr int kSendTitle = 1;  // menus 1, 128, 129, 130, 131
constexpr int kSettingsTitle = 2;

// The Toolbox owns the screen, so the cases find its main window among the application's top-level
// widgets.
QMainWindow& MainWindow() {
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (auto* main = qobject_cast<QMainWindow*>(widget)) return *main;
  }
  throw std::runtime_error("no main window");
}

QMenu* OpenMenu() { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); }

// Call this before MenuSelect, which does not return until the menu is closed: the zero timer then
// runs `step` inside the menu's own loop. The second timer closes a menu that the step left open,
// so a failure does not hang the run.
void WhenNested(std::function<void()> step) {
  QTimer::singleShot(0, qApp, std::move(step));
  QTimer::singleShot(5000, qApp, [] {
    for (int i = 0; i < 10 && QApplication::activePopupWidget(); ++i) QApplication::activePopupWidget()->close();
  });
}

// Looks up the active popup anew for each key, because a key may open a submenu that must get the
// next one. A popup has to be open at each key, so one that closes the menu, such as Return, can
// only come last.
void Keys(std::initializer_list<Qt::Key> keys) {
  for (Qt::Key key : keys) QTest::keyClick(QApplication::activePopupWidget()->windowHandle(), key);
}

// The next event of `mask`, waiting at most about two seconds.
std::optional<EventRecord> NextEvent(EventMask mask) {
  EventRecord event{};
  // Twelve ticks of a sixtieth of a second are 0.2 s a round, so ten rounds give the two seconds.
  // An event that arrives earlier ends the loop at once.
  for (int i = 0; i < 10; ++i) {
    if (WaitNextEvent(mask, &event, 12, nullptr)) return event;
  }
  return std::nullopt;
}

// The refcon carries the address of the test's counter, passed as a long when the handler was
// installed.
OSErr CountQuit(const AppleEvent*, AppleEvent*, long refcon) {
  ++*reinterpret_cast<int*>(refcon);
  return noErr;
}

class ToolboxOnQtTest : public testing::Test {
 protected:
  // Builds the menus from the program's resources. The bar must be in place before menus are
  // inserted or looked up by id, and DrawMenuBar comes after the last change so that the window
  // shows the finished bar.
  void SetUp() override {
    MenuBarHandle bar = GetNewMBar(128);
    ASSERT_NE(bar, nullptr);
    SetMenuBar(bar);
    DisposeHandle(bar);
    // hierMenu adds these menus as submenus only, so they get no title and the title positions
    // above stay valid.
    for (MenuID id = 200; id <= 204; ++id) InsertMenu(GetMenu(id), hierMenu);
    Str255 ports;
    CopyCStringToPascal("ttyUSB0;ttyS0", ports);
    // AppendMenu splits its text at the semicolon, so this adds two items, one for each port.
    AppendMenu(GetMenuHandle(130), ports);
    // The submenu case relies on this mark: it expects to find "9600" checked.
    CheckMenuItem(GetMenuHandle(201), 13, true);
    DrawMenuBar();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&MainWindow()));
    // Start-up's own Apple events ('oapp') are not what the cases look at.
    EventRecord event;
    while (WaitNextEvent(highLevelEventMask, &event, 1, nullptr)) {
    }
    // The loop above took only high-level events; this drops the input events still queued, so
    // that NextEvent returns what the case itself caused.
    FlushEvents(everyEvent, 0);
  }

  QMenuBar& Bar() { return *MainWindow().menuBar(); }
  QPoint TitleInWindow(int index) {
    return Bar().mapTo(&MainWindow(), Bar().actionGeometry(Bar().actions().at(index)).center());
  }
  // Presses a title the way a user does, and takes the press from the queue.
  std::optional<EventRecord> PressTitle(int index) {
    // The press is taken from the queue before the release is sent. The caller passes its `where`
    // on to FindWindow and MenuSelect, as the program's event loop would.
    QTest::mousePress(MainWindow().windowHandle(), Qt::LeftButton, Qt::NoModifier, TitleInWindow(index));
    auto press = NextEvent(mDownMask);
    QTest::mouseRelease(MainWindow().windowHandle(), Qt::LeftButton, Qt::NoModifier, TitleInWindow(index));
    return press;
  }
};

// At rest, with no window open, a null event for a sleep that ran out and
// nothing looked at since, the next wait lasts past its sleep until
// something happens: here the user's key, half a second later.
TEST_F(ToolboxOnQtTest, AtRestTheWaitLastsUntilTheUserActs) {
  EventRecord event{};
  // What start-up left queued goes first; each turn reads the clock, so its
  // sleep ends on time. The last turn ends with the null event of its sleep.
  do {
    (void)TickCount();
  } while (WaitNextEvent(everyEvent, &event, 1, nullptr));
  QTimer::singleShot(500, qApp, [] { QTest::keyClick(&MainWindow(), Qt::Key_Period, Qt::ControlModifier); });
  ASSERT_TRUE(WaitNextEvent(everyEvent, &event, 1, nullptr)) << "a null event came before the key";
  EXPECT_EQ(event.what, keyDown);
}

TEST_F(ToolboxOnQtTest, PressOnTitleIsInMenuBarAndMenuSelectAnswersTheItem) {
  const auto press = PressTitle(kSendTitle);
  ASSERT_TRUE(press);
  WindowRef window = nullptr;
  EXPECT_EQ(FindWindow(press->where, &window), inMenuBar);
  EXPECT_EQ(OpenMenu(), nullptr) << "a menu opened before the program asked";

  // No item is highlighted when the menu opens, so the first Down reaches item 1 and the second
  // item 2.
  WhenNested([] { Keys({Qt::Key_Down, Qt::Key_Down, Qt::Key_Return}); });
  // The answer holds the menu id in the high word and the item, counted from 1, in the low word:
  // 128 * 65536 + 2 = 8388610.
  EXPECT_EQ(MenuSelect(press->where), (128L << 16) | 2);
  HiliteMenu(0);
}

TEST_F(ToolboxOnQtTest, MenuSelectAnswersAnItemOfASubmenuAndShowsItsMark) {
  const auto press = PressTitle(kSettingsTitle);
  ASSERT_TRUE(press);
  bool marked = false;
  WhenNested([&marked] {
    // Two Downs reach the second Settings item and Right opens its submenu. From then on OpenMenu
    // returns the submenu, so the loop below looks at the baud rates.
    Keys({Qt::Key_Down, Qt::Key_Down, Qt::Key_Right});
    for (QAction* action : OpenMenu()->actions()) {
      if (action->text() == QStringLiteral("9600")) marked = action->isChecked();
    }
    // A submenu opened with Right starts with its first item highlighted, so two Downs give item 3
    // here, where the same keys give item 2 in a menu opened from the bar.
    Keys({Qt::Key_Down, Qt::Key_Down, Qt::Key_Return});  // from "50": "75", "110"
  });
  EXPECT_EQ(MenuSelect(press->where), (201L << 16) | 3);
  EXPECT_TRUE(marked);
}

TEST_F(ToolboxOnQtTest, DismissedMenuChoosesNothing) {
  const auto press = PressTitle(kSendTitle);
  ASSERT_TRUE(press);
  WhenNested([] { Keys({Qt::Key_Escape}); });
  // Zero means no choice; a real answer has a menu id in its high word.
  EXPECT_EQ(MenuSelect(press->where), 0);
}

TEST_F(ToolboxOnQtTest, CtrlKeyIsACommandKeyForMenuKey) {
  // Ctrl on the Qt side must arrive as cmdKey in the event's modifiers. MenuKey then finds the
  // item from the character alone, which is why the key code is masked out of the message.
  QTest::keyClick(MainWindow().windowHandle(), Qt::Key_U, Qt::ControlModifier);
  const auto key = NextEvent(keyDownMask | autoKeyMask);
  ASSERT_TRUE(key);
  EXPECT_TRUE(key->modifiers & cmdKey);
  EXPECT_EQ(MenuKey(CharParameter(key->message & charCodeMask)), (128L << 16) | 2);
  HiliteMenu(0);
}

platform::screen::qt::ProgramWindow* ShownDialog() {
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (auto* window = qobject_cast<platform::screen::qt::ProgramWindow*>(widget)) return window;
  }
  return nullptr;
}

// The progress dialog opens over the main window, wherever that is; the line
// a quit adds during a transfer enlarges it, and its Cancel still answers.
TEST_F(ToolboxOnQtTest, TheProgressDialogOpensOverTheMainWindowAndTakesTheQuitLine) {
  MainWindow().move(140, 220);
  QTest::qWait(20);
  const QRect main = MainWindow().frameGeometry();
  DialogRef dialog = GetNewDialog(128, nullptr, reinterpret_cast<WindowRef>(-1L));
  ASSERT_NE(dialog, nullptr);
  platform::screen::qt::ProgramWindow* shown = ShownDialog();
  ASSERT_NE(shown, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(shown));
  EXPECT_EQ(shown->windowHandle()->transientParent(), MainWindow().windowHandle());
  // The Toolbox allows for a title bar that the offscreen platform does not draw.
  const QPoint off = shown->frameGeometry().center() - main.center();
  EXPECT_LE(std::abs(off.x()), 2) << "dialog at " << shown->x() << "," << shown->y();
  EXPECT_LE(std::abs(off.y()), 12) << "dialog at " << shown->x() << "," << shown->y();

  const int before = shown->height();
  ShowQuitAfterTransferNote(dialog);
  ShowQuitAfterTransferNote(dialog);
  QTest::qWait(20);
  EXPECT_EQ(shown->height(), before + 24);
  int lines = 0;
  for (QLabel* label : shown->findChildren<QLabel*>()) lines += label->text() == QString(kQuitAfterTransferText);
  EXPECT_EQ(lines, 1);

  auto* cancel = shown->findChild<QPushButton*>();
  ASSERT_NE(cancel, nullptr);
  QTest::mouseClick(shown->windowHandle(), Qt::LeftButton, Qt::NoModifier, cancel->geometry().center());
  const auto click = NextEvent(mDownMask);
  ASSERT_TRUE(click);
  DialogRef hit_dialog = nullptr;
  DialogItemIndex item = 0;
  EXPECT_TRUE(DialogSelect(&*click, &hit_dialog, &item));
  EXPECT_EQ(item, 1);
  DisposeDialog(dialog);
}

TEST_F(ToolboxOnQtTest, CancelClickAndEscapeReachTheDialog) {
  // A `behind` of -1 puts the dialog in front of all other windows.
  DialogRef dialog = GetNewDialog(128, nullptr, reinterpret_cast<WindowRef>(-1L));
  ASSERT_NE(dialog, nullptr);
  platform::screen::qt::ProgramWindow* shown = nullptr;
  // The DialogRef gives no way to the Qt window, so the widget is found by its type.
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (auto* window = qobject_cast<platform::screen::qt::ProgramWindow*>(widget)) shown = window;
  }
  ASSERT_NE(shown, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(shown));

  auto* cancel = shown->findChild<QPushButton*>();
  QTest::mouseClick(shown->windowHandle(), Qt::LeftButton, Qt::NoModifier, cancel->geometry().center());
  const auto click = NextEvent(0xFF7F);
  ASSERT_TRUE(click);
  ASSERT_EQ(click->what, mouseDown);
  // The click goes through the two calls of a modeless dialog's event loop: IsDialogEvent claims
  // the event, then DialogSelect turns its position into a dialog and an item number. Items count
  // from 1, so Cancel is the first.
  EXPECT_TRUE(IsDialogEvent(&*click));
  DialogRef hit_dialog = nullptr;
  DialogItemIndex item = 0;
  EXPECT_TRUE(DialogSelect(&*click, &hit_dialog, &item));
  EXPECT_EQ(hit_dialog, dialog);
  EXPECT_EQ(item, 1);

  QTest::keyClick(shown->windowHandle(), Qt::Key_Escape);
  const auto key = NextEvent(0xFF7F);
  ASSERT_TRUE(key);
  EXPECT_EQ(key->what, keyDown);
  // The virtual key code sits in bits 8 to 15 of the message, hence the shift; 0x35 is Escape. The
  // dialog must stay visible, because closing it is left to the program.
  EXPECT_EQ((key->message & keyCodeMask) >> 8, 0x35u);
  EXPECT_TRUE(shown->isVisible());
  DisposeDialog(dialog);
}

// One way of asking the program to quit. The name becomes part of the test's name, so it may hold
// only letters and digits and must be unique.
struct QuitCase {
  const char* name;
  std::function<void()> ask;
};

class QuitTest : public ToolboxOnQtTest, public testing::WithParamInterface<QuitCase> {};

// Whatever asks for the quit, the program sees one high-level event, and the handler runs only
// once AEProcessAppleEvent dispatches it. The count of 1 also rules out a handler called twice.
TEST_P(QuitTest, ArrivesAsTheQuitAppleEvent) {
  int quits = 0;
  ASSERT_EQ(AEInstallEventHandler(kCoreEventClass, kAEQuitApplication, NewAEEventHandlerUPP(CountQuit),
                                  reinterpret_cast<long>(&quits), false),
            noErr);
  GetParam().ask();
  const auto event = NextEvent(everyEvent);
  ASSERT_TRUE(event);
  ASSERT_EQ(event->what, kHighLevelEvent);
  EXPECT_EQ(AEProcessAppleEvent(&*event), noErr);
  EXPECT_EQ(quits, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, QuitTest,
    testing::Values(QuitCase{"CloseMainWindow", [] { MainWindow().close(); }},
                    QuitCase{"CtrlQ",
                             [] { QTest::keyClick(MainWindow().windowHandle(), Qt::Key_Q, Qt::ControlModifier); }},
                    QuitCase{"Sigterm", [] { raise(SIGTERM); }}, QuitCase{"Sigint", [] { raise(SIGINT); }}),
    [](const auto& info) { return std::string(info.param.name); });

DescType gQuitReason = 0;

// The reason is cleared first, so a quit event without one leaves 0 and not the value of an
// earlier event.
OSErr RecordQuitReason(const AppleEvent* event, AppleEvent*, long) {
  gQuitReason = 0;
  AEGetParamPtr(event, keyAEQuitReason, typeType, nullptr, &gQuitReason, sizeof gQuitReason, nullptr);
  return noErr;
}

// The alert runs Qt's own loop; the signal must end it, and then reach the
// program as the quit of a session that is ending.
TEST_F(ToolboxOnQtTest, ASignalEndsAnOpenAlertAndArrivesAsTheSessionEndingQuit) {
  ASSERT_EQ(
      AEInstallEventHandler(kCoreEventClass, kAEQuitApplication, NewAEEventHandlerUPP(RecordQuitReason), 0, false),
      noErr);
  bool open = false, closedByWatchdog = false;
  // Runs inside the alert's loop, since Alert below is the next thing to process events. raise
  // returns here only because the program handles SIGTERM; the default action would end the test
  // process.
  QTimer::singleShot(0, qApp, [&open] {
    open = QApplication::activeModalWidget() != nullptr;
    raise(SIGTERM);
  });
  QTimer::singleShot(3000, qApp, [&closedByWatchdog] {
    if (QWidget* modal = QApplication::activeModalWidget()) {
      // Set only if the alert is still open after three seconds, which tells an alert ended by the
      // signal from one that had to be closed here.
      closedByWatchdog = true;
      modal->close();
    }
  });
  Alert(129, nullptr);
  EXPECT_TRUE(open) << "the alert was not open when the signal came";
  EXPECT_FALSE(closedByWatchdog) << "the signal did not end the alert";

  // Ending the alert must not use up the signal: the quit event still has to come out of the queue
  // afterwards.
  const auto event = NextEvent(highLevelEventMask);
  ASSERT_TRUE(event);
  EXPECT_EQ(AEProcessAppleEvent(&*event), noErr);
  EXPECT_EQ(gQuitReason, DescType(kAEReallyLogOut));
}

}  // namespace
}  // namespace plotfeed_test
