// SPDX-License-Identifier: GPL-3.0-or-later
#include "program.h"

#include "AppleEvents.h"

#include <gtest/gtest.h>

namespace plotfeed::testing {

Step Click(short menu) {
  return [menu](ScriptedUser& user) { user.ClickMenuTitle(menu); };
}

Step CommandKey(char character, bool repeat) {
  return [=](ScriptedUser& user) { user.screen().PressKey(character, cmdKey, 0, repeat); };
}

Step Post(FourCharCode eventId, std::vector<std::string> files) {
  return [=](ScriptedUser& user) { user.screen().PostAppleEvent(eventId, files); };
}

// Start-up is put off until the hook is in place, by building program_ with false. The hook does
// nothing while limit_ is 0, so waits during start-up are not bounded.
Program::Program(bool initialize) : program_(false) {
  user_.OnEveryWait([this](ScriptedUser&, long waitNumber) {
    if (limit_ > 0 && waitNumber > limit_ && !stopped_) {
      stopped_ = true;
      app().quitRequested = true;
    }
  });
  if (initialize) program_.Start();
}

Program::~Program() = default;

bool Program::Run(std::vector<Step> steps, long slack) { return RunSteps(std::move(steps), true, slack); }

bool Program::RunUntilEnd(std::vector<Step> steps, long slack) { return RunSteps(std::move(steps), false, slack); }

bool Program::RunSteps(std::vector<Step> steps, bool postQuit, long slack) {
  const long count = long(steps.size());
  // AtWait counts from the waits already made, so a second Run on the same program schedules its
  // steps after those of the first.
  for (long i = 0; i < count; ++i) user_.AtWait(i + 1, steps[size_t(i)]);
  if (postQuit) user_.AtWait(count + 1, [](ScriptedUser& user) { user.screen().PostAppleEvent(kAEQuitApplication); });

  // A run ended by quit leaves the flag set; the next run starts afresh.
  app().quitRequested = false;
  // With 10 waits behind it, two steps and a slack of 30, the steps run at waits 11 and 12, the
  // quit at 13, and the limit is 43: the hook stops the loop at wait 44.
  limit_ = user_.waits() + count + 1 + slack;
  stopped_ = false;
  app().MainEventLoop();
  // Disarms the hook, so waits made outside a run never set quitRequested.
  limit_ = 0;
  if (stopped_) ADD_FAILURE() << "the event loop was still running " << slack << " waits after its last step";
  return !stopped_;
}

const MenuBarModel& Program::LastShown() const {
  // Static, so that the reference returned after the failure stays valid.
  static const MenuBarModel kNone;
  const auto& tracked = user_.menusTracked();
  if (tracked.empty()) {
    ADD_FAILURE() << "no menu was shown";
    return kNone;
  }
  return tracked.back();
}

const MenuModel* FindMenu(const MenuBarModel& bar, short menu) {
  for (const auto* list : {&bar.bar, &bar.submenus})
    for (const auto& m : *list)
      if (m.id == menu) return &m;
  return nullptr;
}

std::vector<short> Checked(const MenuBarModel& bar, short menu) {
  std::vector<short> items;
  if (const MenuModel* m = FindMenu(bar, menu))
    for (size_t i = 0; i < m->items.size(); ++i)
      if (m->items[i].mark != 0) items.push_back(short(i + 1));
  return items;
}

bool Enabled(const MenuBarModel& bar, short menu, short item) {
  const MenuModel* m = FindMenu(bar, menu);
  // Looks at the item's own flag only; a missing menu or an item number out of range counts as
  // disabled.
  return m != nullptr && item >= 1 && size_t(item) <= m->items.size() && m->items[size_t(item) - 1].enabled;
}

}  // namespace plotfeed::testing
