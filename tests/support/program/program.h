// SPDX-License-Identifier: GPL-3.0-or-later
// The whole program on the headless screen, driven by a scripted user (a
// RunningProgram with the user and a bounded run of the main loop).
//
//   Program program;                       // testbed, user, SimpleApp, start-up
//   program.user().ChooseMenuItem(203, 2);
//   program.Run({Click(129)});             // the loop, one step per wait, then quit
//
// Every run is bounded: a loop that has not ended some waits after its last
// step fails the test and is stopped.
#pragma once

#include "SimpleApp.h"
#include "running_program.h"
#include "scripted_user.h"
#include "testbed.h"

#include <functional>
#include <string>
#include <vector>

namespace plotfeed::testing {

using Step = std::function<void(ScriptedUser&)>;

// A press on the bar title of `menu`.
Step Click(short menu);
// A key with the Command bit (as keyDown, or autoKey when `repeat`).
Step CommandKey(char character, bool repeat = false);
// Posts a core Apple event as the window system would.
Step Post(FourCharCode eventId, std::vector<std::string> files = {});

class Program {
 public:
  // Makes the process's testbed first (so discovery sees only emulated
  // devices), then the user, then the application object with its start-up
  // unless `initialize` is false.
  explicit Program(bool initialize = true);
  ~Program();
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  SimpleApp& app() { return program_.app(); }
  ScriptedUser& user() { return user_; }

  // Runs MainEventLoop: step i at the start of wait i+1, then 'quit'. True
  // when the loop ended by itself; false (with a test failure) when it was
  // still running `slack` waits after the quit.
  bool Run(std::vector<Step> steps, long slack = 30);
  // As Run, without the final 'quit': the loop must end through the steps.
  bool RunUntilEnd(std::vector<Step> steps, long slack = 30);

  // The bar as shown at the last menu tracking.
  const MenuBarModel& LastShown() const;

 private:
  bool RunSteps(std::vector<Step> steps, bool postQuit, long slack);

  // The testbed before the user's screen and everything else.
  UMockdevTestbed* testbed_ = support::Testbed();
  ScriptedUser user_;
  RunningProgram program_;
  long limit_ = 0;  // the wait after which a running loop is stopped; 0: none
  bool stopped_ = false;
};

// A menu of a bar as shown; null when it is not there.
const MenuModel* FindMenu(const MenuBarModel& bar, short menu);
// The items carrying a check mark, in order.
std::vector<short> Checked(const MenuBarModel& bar, short menu);
bool Enabled(const MenuBarModel& bar, short menu, short item);

// A handle holding `records` back to back, as discovery leaves a list.
template <typename Record>
Handle MakeList(const std::vector<Record>& records);

}  // namespace plotfeed::testing

#include "program_inl.h"
