// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up, idle cost and memory of the program, each run in a child process
// of its own (the harness), so that one figure never carries another's state:
//   start-up: from just before the child is spawned to the end of the first
//             pass of its event loop, and its peak resident set then;
//   idle:     the child's CPU time (getrusage, all threads) over 10 s of its
//             event loop with nothing to do, as a share of one core, its
//             context switches and its main thread's voluntary ones (the
//             loop's wake-ups, /proc/PID/task/PID/status);
//   memory:   peak resident set while sending a 100 MiB file to an emulated
//             cutter (the file is read whole into memory).
// Start-up and idle run on this machine's own devices, as the program does;
// the memory run talks to a cutter emulated in this process.
// Options: --runs N (default 5), --idle S (default 10), --file-mib M (100).
#include "bench_support.h"
#include "emulated_usb.h"
#include "testbed.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

using bench::Clock;

struct Options {
  int runs = 5;
  double idleSeconds = 10;
  int fileMiB = 100;
  std::string harnessDir;
  std::string only;  // startup, idle or memory; empty for all
};

void Fail(const std::string& what) {
  std::fprintf(stderr, "program_bench: %s\n", what.c_str());
  std::exit(1);
}

// A private folder made on first use and removed when the bench ends.
// (A plain array: it must outlive the exit handler that removes it.)
char sRuntimeDir[] = "/tmp/plotfeed-bench-runtime-XXXXXX";

std::string RuntimeDir() {
  static const bool made = [] {
    if (!mkdtemp(sRuntimeDir)) Fail("no runtime folder");
    std::atexit([] {
      const std::string rm = std::string("rm -rf ") + sRuntimeDir;
      [[maybe_unused]] int status = std::system(rm.c_str());
    });
    return true;
  }();
  (void)made;
  return sRuntimeDir;
}

// The environment for a child: this one, less umockdev when `mocked` is
// false, plus Qt's offscreen platform.
std::vector<std::string> ChildEnvironment(bool mocked) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    if (!mocked && (entry.rfind("LD_PRELOAD=", 0) == 0 || entry.rfind("UMOCKDEV_DIR=", 0) == 0)) continue;
    if (entry.rfind("QT_QPA_PLATFORM", 0) == 0) continue;
    env.push_back(entry);
  }
  // Qt wants a private runtime folder and complains on stderr without one.
  if (!std::getenv("XDG_RUNTIME_DIR")) env.push_back("XDG_RUNTIME_DIR=" + RuntimeDir());
  env.push_back("QT_QPA_PLATFORM=offscreen");
  env.push_back("QT_QPA_PLATFORMTHEME=");
  return env;
}

struct ChildResult {
  Clock::time_point spawned;
  std::map<std::string, double> values;
};

ChildResult RunChild(const std::string& program, const std::vector<std::string>& args, bool mocked) {
  int out[2];
  if (pipe(out) != 0) Fail("no pipe");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  std::vector<std::string> argStrings{program};
  argStrings.insert(argStrings.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& a : argStrings) argv.push_back(a.data());
  argv.push_back(nullptr);
  auto envStrings = ChildEnvironment(mocked);
  std::vector<char*> envp;
  for (auto& e : envStrings) envp.push_back(e.data());
  envp.push_back(nullptr);

  ChildResult result;
  pid_t pid = 0;
  result.spawned = Clock::now();
  if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0)
    Fail("cannot start " + program);
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  std::string text;
  char buffer[512];
  for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;) text.append(buffer, std::size_t(n));
  close(out[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) Fail(program + " " + args.front() + " failed");
  std::istringstream lines(text);
  std::string key;
  double value;
  while (lines >> key >> value) result.values[key] = value;
  return result;
}

double Get(const ChildResult& r, const std::string& key) {
  auto found = r.values.find(key);
  if (found == r.values.end()) Fail("no " + key + " from the harness");
  return found->second;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--runs" && i + 1 < argc)
      options.runs = std::max(1, std::atoi(argv[++i]));
    else if (arg == "--idle" && i + 1 < argc)
      options.idleSeconds = std::atof(argv[++i]);
    else if (arg == "--file-mib" && i + 1 < argc)
      options.fileMiB = std::max(1, std::atoi(argv[++i]));
    else if (arg == "--only" && i + 1 < argc)
      options.only = argv[++i];
    else if (arg == "--harness-dir" && i + 1 < argc)
      options.harnessDir = argv[++i];
    else {
      std::fprintf(
          stderr,
          "usage: program_bench --harness-dir DIR [--runs N] [--idle S] [--file-mib M] [--only startup|idle|memory]\n");
      return 2;
    }
  }
  std::printf("build type: %s\n", PLOTFEED_BUILD_TYPE);
  if (options.harnessDir.empty()) Fail("--harness-dir is needed");
  const std::string qt = options.harnessDir + "/program_harness_qt";
  const std::string headless = options.harnessDir + "/program_harness_headless";

  auto wanted = [&](const char* part) { return options.only.empty() || options.only == part; };
  if (wanted("startup")) {
    std::printf("\nStart-up to the end of the first pass of the event loop (ms), and peak RSS then (MiB)\n");
    for (const auto& [name, path] : {std::pair{"Qt, offscreen", qt}, std::pair{"headless", headless}}) {
      std::vector<double> ms, rss;
      RunChild(path, {"startup"}, false);  // one unmeasured run: the page cache
      for (int run = 0; run < options.runs; ++run) {
        const auto r = RunChild(path, {"startup"}, false);
        const auto end = Clock::time_point(std::chrono::nanoseconds(static_cast<long long>(Get(r, "first_pass_ns"))));
        ms.push_back(1000 * bench::Seconds(end - r.spawned));
        rss.push_back(Get(r, "peak_rss_mib"));
      }
      std::printf("  %-14s start-up %s ms   peak RSS %s MiB\n", name, bench::Format(bench::Summarize(ms), 1).c_str(),
                  bench::Format(bench::Summarize(rss), 1).c_str());
      std::fflush(stdout);
    }
  }

  const int idleRuns = std::min(options.runs, 3);
  if (wanted("idle")) {
    std::printf("\nIdle: CPU time over %.0f s of the event loop with nothing to do (%% of one core)\n",
                options.idleSeconds);
    for (const auto& [name, path] : {std::pair{"Qt, offscreen", qt}, std::pair{"headless", headless}}) {
      std::vector<double> share, wakeups, mainWakeUps;
      for (int run = 0; run < idleRuns; ++run) {
        const auto r = RunChild(path, {"idle", std::to_string(options.idleSeconds)}, false);
        share.push_back(100 * Get(r, "cpu_seconds") / options.idleSeconds);
        wakeups.push_back(Get(r, "context_switches") / options.idleSeconds);
        mainWakeUps.push_back(Get(r, "main_thread_wakeups") / options.idleSeconds);
      }
      std::printf("  %-14s %s %%   context switches %s /s   main-thread wake-ups %s /s\n", name,
                  bench::Format(bench::Summarize(share), 3).c_str(), bench::Format(bench::Summarize(wakeups), 1).c_str(),
                  bench::Format(bench::Summarize(mainWakeUps), 2).c_str());
      std::fflush(stdout);
    }
  }
  if (!wanted("memory")) return 0;

  // The cutter lives here; the child reaches it through umockdev's socket.
  if (!support::InMockEnvironment()) Fail("run under libumockdev-preload.so.0 (the bench target does)");
  support::EmulatedUsb usb;
  usb.Add(support::RolandCutter());
  char dir[] = "/tmp/plotfeed-bench-XXXXXX";
  if (!mkdtemp(dir)) Fail("no temporary folder");
  const std::size_t size = std::size_t(options.fileMiB) << 20;
  const std::string file = bench::MakeJobFile(dir, "large.job", size);
  std::printf("\nMemory: peak RSS (MiB) at start and while sending a %d MiB file (3 s of sending, then Escape)\n",
              options.fileMiB);
  std::vector<double> start, sending, extra;
  for (int run = 0; run < idleRuns; ++run) {
    const auto r = RunChild(headless, {"send-usb", file, "3"}, true);
    start.push_back(Get(r, "start_peak_rss_mib"));
    sending.push_back(Get(r, "end_peak_rss_mib"));
    extra.push_back(sending.back() - double(size) / (1 << 20));
  }
  std::printf("  headless       at start %s   while sending %s   less the file %s\n",
              bench::Format(bench::Summarize(start), 1).c_str(), bench::Format(bench::Summarize(sending), 1).c_str(),
              bench::Format(bench::Summarize(extra), 1).c_str());
  std::string rm = std::string("rm -rf ") + dir;
  return std::system(rm.c_str()) == 0 ? 0 : 1;
}
