// SPDX-License-Identifier: GPL-3.0-or-later
#include "scripted_user.h"

#include <algorithm>
#include <stdexcept>

namespace plotfeed::testing {

ScriptedUser::ScriptedUser() : screen_(platform::screen::headless::Get()), previous_(screen_.user()) {
  screen_.SetUser(this);
}

// Hands the screen back to the user it had before, so nested users must be destroyed in the
// reverse order of their making.
ScriptedUser::~ScriptedUser() { screen_.SetUser(previous_); }

ScriptedUser& ScriptedUser::ChooseMenuItem(short menu, short item) {
  // The menu goes in the high 16 bits and the item in the low 16: menu 203, item 2 gives
  // 0x00CB0002. The cast to UInt16 keeps a negative item from spreading its sign over the menu's
  // bits.
  const long choice = (long(menu) << 16) | UInt16(item);
  menuAnswers_.push_back([choice](const MenuBarModel&) { return choice; });
  return *this;
}

ScriptedUser& ScriptedUser::DismissMenu() {
  // Answers 0, as an empty queue does, but takes a place in the queue, so that the answers after
  // it go to later trackings.
  menuAnswers_.push_back([](const MenuBarModel&) { return 0L; });
  return *this;
}

ScriptedUser& ScriptedUser::ChooseQuit() {
  menuAnswers_.push_back([](const MenuBarModel&) { return platform::screen::headless::kChooseQuit; });
  return *this;
}

ScriptedUser& ScriptedUser::AnswerMenu(std::function<long(const MenuBarModel&)> answer) {
  menuAnswers_.push_back(std::move(answer));
  return *this;
}

ScriptedUser& ScriptedUser::PressAlertButton(short button) {
  alertAnswers_.push_back(button);
  return *this;
}

ScriptedUser& ScriptedUser::ChooseFile(std::string path) {
  fileAnswers_.push_back(std::move(path));
  return *this;
}

ScriptedUser& ScriptedUser::CancelChooser() {
  // The nullopt takes up one chooser, so a path queued after it goes to the next one.
  fileAnswers_.push_back(std::nullopt);
  return *this;
}

ScriptedUser& ScriptedUser::AnswerList(short button, int row) {
  listAnswers_.push_back(platform::screen::ListAnswer{button, row});
  return *this;
}

ScriptedUser& ScriptedUser::DragBy(short dv, short dh) {
  drags_.emplace_back(dv, dh);
  return *this;
}

ScriptedUser& ScriptedUser::AtWait(long n, Action action) {
  // n counts from now and is at least 1: after 5 waits, both 0 and 1 mean wait 6. An action can
  // therefore never be set for the wait already in progress.
  actions_.emplace(waits_ + std::max(1L, n), std::move(action));
  return *this;
}

ScriptedUser& ScriptedUser::OnEveryWait(WaitHook hook) {
  hooks_.push_back(std::move(hook));
  return *this;
}

void ScriptedUser::PressKey(char character, EventModifiers modifiers, UInt8 virtualKey) {
  screen_.PressKey(character, modifiers, virtualKey);
}

void ScriptedUser::ClickMenuTitle(short menu) {
  const auto where = screen_.MenuTitlePoint(menu);
  // Throws, so that a script naming a menu that is not there fails instead of clicking nowhere.
  if (!where) throw std::invalid_argument("menu " + std::to_string(menu) + " is not in the bar");
  screen_.MouseDown(*where);
}

void ScriptedUser::ClickItem(int item) {
  const WindowModel* front = FrontWindow();
  if (!front) throw std::logic_error("no window is open");
  ClickItem(front->id, item);
}

void ScriptedUser::ClickItem(WindowId window, int item) {
  const auto where = screen_.ItemPoint(window, item);
  if (!where) throw std::invalid_argument("no item " + std::to_string(item) + " in that window");
  screen_.MouseDown(*where);
}

void ScriptedUser::PressTitleBar(WindowId window) {
  const auto where = screen_.TitleBarPoint(window);
  if (!where) throw std::invalid_argument("no such window");
  screen_.MouseDown(*where);
}

void ScriptedUser::Click(Point where) { screen_.MouseDown(where); }

const MenuModel* ScriptedUser::Menu(short menu) const {
  const auto& bar = screen_.menuBar();
  for (const auto* part : {&bar.bar, &bar.submenus}) {
    for (const auto& m : *part) {
      if (m.id == menu) return &m;
    }
  }
  return nullptr;
}

const MenuItemModel* ScriptedUser::Item(short menu, short item) const {
  const MenuModel* m = Menu(menu);
  // Items count from 1. Without the lower check, item 0 would pass the size test and its index
  // would wrap around.
  if (!m || item < 1 || size_t(item) > m->items.size()) return nullptr;
  return &m->items[size_t(item) - 1];
}

std::string ScriptedUser::ItemText(short menu, short item) const {
  const auto* i = Item(menu, item);
  return i ? i->text : std::string();
}

bool ScriptedUser::ItemEnabled(short menu, short item) const {
  const auto* i = Item(menu, item);
  // Both the item and its menu must be enabled. Menu() can't be null here, since Item() has just
  // found the item through it.
  return i && i->enabled && Menu(menu)->enabled;
}

bool ScriptedUser::ItemChecked(short menu, short item) const {
  const auto* i = Item(menu, item);
  return i && i->mark != 0;
}

std::vector<short> ScriptedUser::CheckedItems(short menu) const {
  std::vector<short> checked;
  if (const MenuModel* m = Menu(menu)) {
    for (size_t i = 0; i < m->items.size(); ++i) {
      if (m->items[i].mark != 0) checked.push_back(short(i + 1));
    }
  }
  return checked;
}

std::vector<std::string> ScriptedUser::ItemTexts(short menu) const {
  std::vector<std::string> texts;
  if (const MenuModel* m = Menu(menu)) {
    for (const auto& item : m->items) texts.push_back(item.text);
  }
  return texts;
}

const WindowModel* ScriptedUser::FrontWindow() const {
  // Takes the first visible window, so the answer rests on the order in which the screen lists
  // them; hidden windows are passed over.
  for (const auto& window : screen_.windows()) {
    if (window.visible) return &window;
  }
  return nullptr;
}

std::vector<std::string> ScriptedUser::WindowTitles() const {
  std::vector<std::string> titles;
  for (const auto& window : screen_.windows()) titles.push_back(window.title);
  return titles;
}

const DialogItemModel* ScriptedUser::DialogItem(int item) const {
  const WindowModel* front = FrontWindow();
  if (!front || item < 1 || size_t(item) > front->items.size()) return nullptr;
  return &front->items[size_t(item) - 1];
}

// Counts waits itself and ignores the number the screen passes. Actions due at this wait run
// before the hooks, so a hook sees what they did.
void ScriptedUser::OnWait(platform::screen::headless::HeadlessScreen&, long) {
  ++waits_;
  // Actions may add actions: take the due ones out first.
  std::vector<Action> due;
  // The keys are in ascending order, so the loop can stop at the first action that is not yet due.
  // What a running action adds through AtWait lands on a later wait.
  for (auto it = actions_.begin(); it != actions_.end() && it->first <= waits_;) {
    due.push_back(std::move(it->second));
    it = actions_.erase(it);
  }
  for (auto& action : due) action(*this);
  // Iterates over a copy, because a hook may call OnEveryWait, which changes hooks_. A hook added
  // that way first runs at the next wait.
  const auto hooks = hooks_;
  for (const auto& hook : hooks) hook(*this, waits_);
}

long ScriptedUser::TrackMenu(platform::screen::headless::HeadlessScreen&, const MenuBarModel& bar, Point) {
  if (menuAnswers_.empty()) return 0;
  // Taken off the queue before it is called, so an answer may queue further answers or lead to
  // another tracking without being used twice.
  auto answer = std::move(menuAnswers_.front());
  menuAnswers_.pop_front();
  return answer(bar);
}

ScriptedUser& ScriptedUser::WhileNextModalIsOpen(Action action) {
  modalActions_.push_back(std::move(action));
  return *this;
}

void ScriptedUser::RunModalAction() {
  if (modalActions_.empty()) return;
  // Removed before it runs: if the action opens another modal, that one gets the next action in
  // the queue, not this one again.
  Action action = std::move(modalActions_.front());
  modalActions_.pop_front();
  action(*this);
}

short ScriptedUser::RunAlert(platform::screen::headless::HeadlessScreen&, const AlertModel&) {
  // Runs before the queue is looked at, so the action can still queue the button that closes this
  // very alert. With none queued, the alert is answered with button 1.
  RunModalAction();
  if (alertAnswers_.empty()) return 1;
  const short button = alertAnswers_.front();
  alertAnswers_.pop_front();
  return button;
}

std::optional<std::string> ScriptedUser::ChooseFile(platform::screen::headless::HeadlessScreen&,
                                                    const platform::screen::ChooserOptions&) {
  RunModalAction();
  // With nothing queued the chooser is cancelled, just as by CancelChooser. The modal action has
  // run by now and may have queued a path.
  if (fileAnswers_.empty()) return std::nullopt;
  auto answer = std::move(fileAnswers_.front());
  fileAnswers_.pop_front();
  return answer;
}

platform::screen::ListAnswer ScriptedUser::RunList(platform::screen::headless::HeadlessScreen&,
                                                   const platform::screen::ListModel& list) {
  RunModalAction();
  if (listAnswers_.empty()) return platform::screen::ListAnswer{short(list.buttons.size()), 0};
  const platform::screen::ListAnswer answer = listAnswers_.front();
  listAnswers_.pop_front();
  return answer;
}

std::optional<Point> ScriptedUser::DragTo(platform::screen::headless::HeadlessScreen&, const WindowModel&,
                                          Point start) {
  if (drags_.empty()) return std::nullopt;
  const auto [dv, dh] = drags_.front();
  drags_.pop_front();
  // The drag is an offset from where the press began, vertical first: from v 40, h 100, DragBy(10,
  // -20) ends at v 50, h 80. With no drag queued there is no end point at all.
  return Point{short(start.v + dv), short(start.h + dh)};
}

}  // namespace plotfeed::testing
