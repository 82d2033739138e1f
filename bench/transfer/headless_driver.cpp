// SPDX-License-Identifier: GPL-3.0-or-later
// The program as main runs it on the headless screen: the scripted user
// chooses the menu items and the file; the event loop runs the command.
#include "program_driver.h"
#include "scripted_user.h"
#include "SimpleApp.h"
#include "running_program.h"

#include <functional>
#include <optional>

namespace bench {
namespace {

using plotfeed::testing::ScriptedUser;

class HeadlessDriver final : public ProgramDriver {
 public:
  HeadlessDriver() {
    // The scripted user keeps every hook it is given: install one, and let it
    // call whatever the running command watches with.
    user_.OnEveryWait([this](ScriptedUser& u, long wait) {
      if (watch_) watch_(u, wait);
    });
    program_.Start();
  }
  const char* screen() const override { return "headless"; }
  SimpleApp& app() override { return program_.app(); }
  void ChooseBaudRate(short item) override { Choose(kBaudRateMenuID, item); }
  SendTimes Send(short sendItem, const std::string& file) override { return Choose(kSendMenuID, sendItem, file); }

 private:
  // Chooses item `item` of menu `menu` with a press on the bar, as a person
  // would, and runs the event loop until that command has ended: the first
  // wait of the main loop after a window (the progress dialog) was shown
  // and is gone again, or, when no window comes, the next wait.
  SendTimes Choose(short menu, short item, std::optional<std::string> file = std::nullopt) {
    SendTimes times;
    bool chosen = false;
    bool done = false;
    double cpu = 0;
    const long first = user_.waits() + 1;
    user_.ChooseMenuItem(menu, item);
    if (file) user_.ChooseFile(*file);
    user_.AtWait(1, [&](ScriptedUser& u) {
      times.start = Clock::now();
      cpu = ThreadCpuSeconds();
      chosen = true;
      u.ClickMenuTitle(kSendMenuID);
    });
    watch_ = [&, first](ScriptedUser& u, long wait) {
      if (done || !chosen || wait <= first || !u.windows().empty()) return;
      times.ended = Clock::now();
      times.cpuSeconds = ThreadCpuSeconds() - cpu;
      done = true;
      app().quitRequested = true;
    };
    app().quitRequested = false;
    app().MainEventLoop();
    watch_ = nullptr;
    return times;
  }

  ScriptedUser user_;
  plotfeed::testing::RunningProgram program_{false};
  std::function<void(ScriptedUser&, long)> watch_;
};

}  // namespace

std::unique_ptr<ProgramDriver> MakeProgramDriver() { return std::make_unique<HeadlessDriver>(); }

}  // namespace bench
