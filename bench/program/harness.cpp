// SPDX-License-Identifier: GPL-3.0-or-later
// The program as main runs it (the application object, InitializeApp, the
// event loop), with a way for the bench to see its figures. Built once with
// the Qt screen and once with the headless screen. One run, one figure:
//   harness startup      one pass of the event loop, then quit; prints the
//                        CLOCK_MONOTONIC time at the end of that pass and the
//                        peak resident set
//   harness idle S       the loop with nothing to do; after 1 s to settle,
//                        the process's CPU time over S seconds, its context
//                        switches and the main thread's wake-ups
//   harness send-usb F S (headless) sends file F to the first USB cutter,
//                        Escape after S seconds of sending; prints the peak
//                        resident set before and after. (Under umockdev's
//                        preload, Qt's own file dialog took no selection made
//                        from code in our runs: the Qt build has no such run.)
// The end comes as SIGTERM, which the program turns into its quit event.
#include "bench_support.h"
#include "SimpleApp.h"
#include "running_program.h"

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#ifdef PLOTFEED_HARNESS_HEADLESS
#include "scripted_user.h"
#endif

namespace {

using bench::Clock;

// How often the main thread has given up the processor of its own accord
// (a wait that slept): its wake-ups.
long MainThreadWakeUps() {
  const std::string path = "/proc/self/task/" + std::to_string(getpid()) + "/status";
  std::FILE* status = std::fopen(path.c_str(), "r");
  if (!status) return -1;
  char line[256];
  long count = -1;
  while (std::fgets(line, sizeof line, status)) {
    if (std::sscanf(line, "voluntary_ctxt_switches: %ld", &count) == 1) break;
  }
  std::fclose(status);
  return count;
}

long long MonotonicNanoseconds() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}

using plotfeed::testing::Devices;
using plotfeed::testing::RunningProgram;

int Startup() {
  // The devices are the benchmark's, made before it started this process.
  RunningProgram program(true, Devices::kFromLauncher);
  SimpleApp* app = &program.app();
  // Taken by the first WaitNextEvent after the screen has had its turn.
  kill(getpid(), SIGTERM);
  app->MainEventLoop();
  const long long end = MonotonicNanoseconds();
  std::printf("first_pass_ns %lld\npeak_rss_mib %.2f\nrss_mib %.2f\n", end, bench::PeakRssMiB(),
              bench::CurrentRssMiB());
  return 0;
}

int Idle(double seconds) {
  // The devices are the benchmark's, made before it started this process.
  RunningProgram program(true, Devices::kFromLauncher);
  SimpleApp* app = &program.app();
  double cpu = 0;
  long switches = 0;
  long wakeUps = 0;
  std::thread clock([&] {
    std::this_thread::sleep_for(std::chrono::seconds(1));
    const double cpu0 = bench::ProcessCpuSeconds();
    const long switches0 = bench::ContextSwitches();
    const long wakeUps0 = MainThreadWakeUps();
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    cpu = bench::ProcessCpuSeconds() - cpu0;
    switches = bench::ContextSwitches() - switches0;
    wakeUps = MainThreadWakeUps() - wakeUps0;
    kill(getpid(), SIGTERM);
  });
  app->MainEventLoop();
  clock.join();
  std::printf("cpu_seconds %.6f\nwall_seconds %.3f\ncontext_switches %ld\nmain_thread_wakeups %ld\n", cpu, seconds,
              switches, wakeUps);
  return 0;
}

#ifdef PLOTFEED_HARNESS_HEADLESS
int SendUsb(const std::string& file, double seconds) {
  using plotfeed::testing::ScriptedUser;
  ScriptedUser user;
  // The devices are the benchmark's, made before it started this process.
  RunningProgram program(true, Devices::kFromLauncher);
  SimpleApp* app = &program.app();
  if (app->currentUSBDevice != 0) {
    std::fprintf(stderr, "harness: no USB cutter\n");
    return 1;
  }
  const double startPeak = bench::PeakRssMiB();
  Clock::time_point shown{};
  bool cancelled = false, ended = false;
  double sendingPeak = 0;
  user.ChooseMenuItem(kSendMenuID, kSendUSBItem).ChooseFile(file);
  user.AtWait(1, [](ScriptedUser& u) { u.ClickMenuTitle(kSendMenuID); });
  user.OnEveryWait([&](ScriptedUser& u, long) {
    if (ended) return;
    if (!u.windows().empty()) {
      if (shown == Clock::time_point{}) shown = Clock::now();
      if (!cancelled && Clock::now() - shown >= std::chrono::duration<double>(seconds)) {
        sendingPeak = bench::PeakRssMiB();
        cancelled = true;
        u.PressEscape();
      }
    } else if (shown != Clock::time_point{}) {
      ended = true;
      app->quitRequested = true;
    }
  });
  app->MainEventLoop();
  std::printf("start_peak_rss_mib %.2f\nsending_peak_rss_mib %.2f\nend_peak_rss_mib %.2f\nstatus %d\n", startPeak,
              sendingPeak, bench::PeakRssMiB(), int(app->lastTransferStatus));
  return cancelled ? 0 : 1;
}
#endif

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "startup") return Startup();
  if (mode == "idle" && argc > 2) return Idle(std::atof(argv[2]));
#ifdef PLOTFEED_HARNESS_HEADLESS
  if (mode == "send-usb" && argc > 3) return SendUsb(argv[2], std::atof(argv[3]));
#endif
  std::fprintf(stderr, "usage: harness startup | idle SECONDS | send-usb FILE SECONDS\n");
  return 2;
}
