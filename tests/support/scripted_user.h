// SPDX-License-Identifier: GPL-3.0-or-later
// The scripted user: stands in for the person at the headless screen.
//
// It answers the nested calls from a script (menu choices, alert buttons,
// the file to open, the list window, where a drag ends), performs input at moments the test
// chooses (at the n-th Wait, or from a hook called on every Wait), and reads
// back everything the screen shows.
//
//   ScriptedUser user;
//   user.ChooseMenuItem(201, 14);             // the next MenuSelect picks it
//   user.AtWait(1, [](ScriptedUser& u) { u.ClickMenuTitle(129); });
//   ... run the program's loop ...
//   EXPECT_TRUE(user.ItemChecked(201, 14));
//
// Answers are used in the order given; once they run out, menus are
// dismissed, alerts get their default button, the file chooser is cancelled
// and drags end where they started. Everything is on the main thread.
#pragma once

#include "screen/headless/headless_screen.h"

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace plotfeed::testing {

using platform::screen::AlertModel;
using platform::screen::DialogItemModel;
using platform::screen::MenuBarModel;
using platform::screen::MenuItemModel;
using platform::screen::MenuModel;
using platform::screen::WindowId;
using platform::screen::WindowModel;

inline constexpr UInt8 kEscapeKey = 0x35;

class ScriptedUser final : public platform::screen::headless::User {
 public:
  using Action = std::function<void(ScriptedUser&)>;
  using WaitHook = std::function<void(ScriptedUser&, long waitNumber)>;

  // Takes the seat at the Toolbox's headless screen (made if needed); leaves
  // it when destroyed.
  ScriptedUser();
  ~ScriptedUser() override;
  ScriptedUser(const ScriptedUser&) = delete;
  ScriptedUser& operator=(const ScriptedUser&) = delete;

  platform::screen::headless::HeadlessScreen& screen() { return screen_; }

  // --- Answers, in order ---------------------------------------------------
  ScriptedUser& ChooseMenuItem(short menu, short item);
  ScriptedUser& DismissMenu();
  ScriptedUser& ChooseQuit();  // the Quit item the screen adds
  // Decides from the bar as shown at that moment: (menu << 16) | item, or 0.
  ScriptedUser& AnswerMenu(std::function<long(const MenuBarModel&)> answer);
  ScriptedUser& PressAlertButton(short button);
  ScriptedUser& ChooseFile(std::string path);
  ScriptedUser& CancelChooser();
  ScriptedUser& DragBy(short dv, short dh);
  // The list window: press `button` with row `row` chosen (1-based, 0: none).
  ScriptedUser& AnswerList(short button, int row);

  // --- Moments -------------------------------------------------------------
  // Runs `action` at the start of the n-th Wait from now (1: the next one).
  ScriptedUser& AtWait(long n, Action action);
  // Runs `action` while the next alert or file chooser is open, before its
  // answer is taken.
  ScriptedUser& WhileNextModalIsOpen(Action action);
  // Called at the start of every Wait, after the AtWait actions due.
  ScriptedUser& OnEveryWait(WaitHook hook);
  // Waits seen since this user sat down.
  long waits() const { return waits_; }

  // --- Input, queued at once -----------------------------------------------
  void PressKey(char character, EventModifiers modifiers = 0, UInt8 virtualKey = 0);
  void PressCommandKey(char character) { PressKey(character, cmdKey); }
  void PressEscape() { PressKey(0x1B, 0, kEscapeKey); }
  void PressCommandPeriod() { PressKey('.', cmdKey); }
  // A press on a bar title; the program answers it with MenuSelect.
  void ClickMenuTitle(short menu);
  // A click on item n of the front window (or of `window`).
  void ClickItem(int item);
  void ClickItem(WindowId window, int item);
  // A press on the window's title bar (a drag starts there).
  void PressTitleBar(WindowId window);
  void Click(Point where);
  void CloseMainWindow() { screen_.CloseMainWindow(); }

  // --- What is shown -------------------------------------------------------
  const MenuBarModel& menuBar() const { return screen_.menuBar(); }
  // A bar menu or submenu; null when not installed.
  const MenuModel* Menu(short menu) const;
  const MenuItemModel* Item(short menu, short item) const;
  std::string ItemText(short menu, short item) const;
  bool ItemEnabled(short menu, short item) const;
  bool ItemChecked(short menu, short item) const;
  // The items of the menu that carry a check mark, in order.
  std::vector<short> CheckedItems(short menu) const;
  std::vector<std::string> ItemTexts(short menu) const;
  short highlightedMenu() const { return screen_.menuBar().highlightedMenu; }
  // The bar at each menu tracking, oldest first.
  const std::vector<MenuBarModel>& menusTracked() const { return screen_.menusTracked(); }

  const std::vector<WindowModel>& windows() const { return screen_.windows(); }
  const WindowModel* FrontWindow() const;
  std::vector<std::string> WindowTitles() const;
  // Item n of the front window; null when there is none.
  const DialogItemModel* DialogItem(int item) const;

  const std::vector<AlertModel>& alertsShown() const { return screen_.alertsShown(); }
  const std::vector<short>& beeps() const { return screen_.beeps(); }
  size_t choosersShown() const { return screen_.choosersShown().size(); }
  const std::vector<platform::screen::ListModel>& listsShown() const { return screen_.listsShown(); }

  // --- User ------------------------------------------------------------------
  void OnWait(platform::screen::headless::HeadlessScreen& screen, long waitNumber) override;
  long TrackMenu(platform::screen::headless::HeadlessScreen& screen, const MenuBarModel& bar, Point where) override;
  short RunAlert(platform::screen::headless::HeadlessScreen& screen, const AlertModel& alert) override;
  std::optional<std::string> ChooseFile(platform::screen::headless::HeadlessScreen& screen,
                                        const platform::screen::ChooserOptions& options) override;
  std::optional<Point> DragTo(platform::screen::headless::HeadlessScreen& screen, const WindowModel& window,
                              Point start) override;
  platform::screen::ListAnswer RunList(platform::screen::headless::HeadlessScreen& screen,
                                       const platform::screen::ListModel& list) override;

 private:
  platform::screen::headless::HeadlessScreen& screen_;
  platform::screen::headless::User* previous_;
  std::deque<std::function<long(const MenuBarModel&)>> menuAnswers_;
  std::deque<short> alertAnswers_;
  std::deque<std::optional<std::string>> fileAnswers_;
  std::deque<std::pair<short, short>> drags_;
  std::deque<platform::screen::ListAnswer> listAnswers_;
  void RunModalAction();

  std::multimap<long, Action> actions_;  // by the wait number they are due at
  std::deque<Action> modalActions_;
  std::vector<WaitHook> hooks_;
  long waits_ = 0;
};

}  // namespace plotfeed::testing
