// SPDX-License-Identifier: GPL-3.0-or-later
// A stand-in for a person at Plotfeed, for the launcher's test: the whole
// program on the headless screen, with a scripted user who sends a file to
// every USB cutter and every serial port that the menus list, then quits.
//
//   send_to_every_device FILE...
//
// The n-th send takes the n-th file (the last one once they run out): USB
// cutters first, in menu order, then serial ports. Prints each device menu's
// items ("menu 131: Roland-Demo Cutter"), each send ("sent FILE to ITEM") and
// every alert shown, one per line, and exits 0 when every send ended without
// an alert, 1 otherwise. It is run by the launcher in place of the Qt program, so it
// sees the launcher's simulated devices exactly as plotfeed would.
#include "SimpleApp.h"
#include "running_program.h"
#include "scripted_user.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace {

using plotfeed::testing::ScriptedUser;

struct Step {
  short menu;
  short item;
  std::string file;    // for a Send command: the chooser's answer
  std::string device;  // for a Send command: the device's menu item
};

// Choose each device of `deviceMenu` in turn and send the next file to it.
void AddSends(std::vector<Step>& steps, const ScriptedUser& user, short deviceMenu, short sendItem,
              const std::vector<std::string>& files) {
  const auto texts = user.ItemTexts(deviceMenu);
  for (size_t i = 0; i < texts.size(); ++i) {
    const size_t sends = steps.size() / 2;
    steps.push_back({deviceMenu, short(i + 1), {}, {}});
    steps.push_back({kSendMenuID, sendItem, files[std::min(sends, files.size() - 1)], texts[i]});
  }
}

void PrintMenu(const ScriptedUser& user, short menu) {
  for (const std::string& text : user.ItemTexts(menu)) std::printf("menu %d: %s\n", menu, text.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s FILE...\n", argv[0]);
    return 2;
  }
  const std::vector<std::string> files(argv + 1, argv + argc);

  ScriptedUser user;
  plotfeed::testing::RunningProgram program(true, plotfeed::testing::Devices::kFromLauncher);

  PrintMenu(user, kUSBDeviceMenuID);
  PrintMenu(user, kSerialPortMenuID);
  std::vector<Step> steps;
  AddSends(steps, user, kUSBDeviceMenuID, kSendUSBItem, files);
  AddSends(steps, user, kSerialPortMenuID, kSendSerialItem, files);

  // One step at a time, each only once the program is back in its main loop
  // with nothing open: the last menu choice has been taken and no dialog is
  // up (a transfer's progress dialog stays until its job has ended).
  size_t next = 0;
  size_t clicks = 0;
  bool quitting = false;
  user.OnEveryWait([&](ScriptedUser& u, long) {
    if (quitting || !u.windows().empty() || u.menusTracked().size() != clicks) return;
    if (next == steps.size()) {
      quitting = true;
      u.CloseMainWindow();
      return;
    }
    const Step step = steps[next++];
    u.ChooseMenuItem(step.menu, step.item);
    if (!step.file.empty()) u.ChooseFile(step.file);
    ++clicks;
    u.ClickMenuTitle(step.menu);
  });

  gDispatcher->MainEventLoop();

  for (const Step& step : steps) {
    if (!step.file.empty()) std::printf("sent %s to %s\n", step.file.c_str(), step.device.c_str());
  }
  for (const auto& alert : user.alertsShown()) {
    std::string text = alert.title;
    for (const std::string& line : alert.lines) text += " | " + line;
    std::printf("alert: %s\n", text.c_str());
  }
  std::printf("sends: %zu\n", steps.size() / 2);
  std::fflush(stdout);
  return user.alertsShown().empty() ? 0 : 1;
}
