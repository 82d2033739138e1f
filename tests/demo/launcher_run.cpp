// SPDX-License-Identifier: GPL-3.0-or-later
#include "launcher_run.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>

// Starts the launcher as a child in a process group of its own, collects its stdout and stderr
// through one pipe, and turns its end into a LauncherRun. A single poll loop gathers output until
// the pipe closes, sends the optional signal once and enforces the time limit. The child is reaped
// and the folder looked up only after that loop, so the lookup sees everything that was collected.
extern char** environ;

namespace demo_test {
namespace {

using Clock = std::chrono::steady_clock;

// Takes the text between the last marker and the next colon that ends a line: "received in
// /tmp/a:\n" gives /tmp/a. A colon inside the path is kept unless a newline follows it.
std::optional<std::filesystem::path> FolderNamed(const std::string& output) {
  const std::string marker = "received in ";
  const size_t at = output.rfind(marker);
  if (at == std::string::npos) return std::nullopt;
  const size_t start = at + marker.size();
  const size_t end = output.find(":\n", start);
  if (end == std::string::npos) return std::nullopt;
  return std::filesystem::path(output.substr(start, end - start));
}

}  // namespace

LauncherRun RunLauncher(const std::vector<std::string>& args, const LaunchOptions& options) {
  LauncherRun run;
  int pipe_fds[2];
  if (pipe2(pipe_fds, O_CLOEXEC) != 0) return run;

  std::vector<std::string> full = {PLOTFEED_DEMO_LAUNCHER};
  full.insert(full.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& arg : full) argv.push_back(arg.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], STDERR_FILENO);
  if (!options.workingDirectory.empty()) {
    posix_spawn_file_actions_addchdir_np(&actions, options.workingDirectory.c_str());
  }
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setpgroup(&attributes, 0);  // its own group, to kill whatever it started
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
  pid_t pid = -1;
  const int failed = posix_spawn(&pid, argv[0], &actions, &attributes, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  // The parent must drop its own write end, or read would never report end of file and the loop
  // would run until the deadline.
  close(pipe_fds[1]);
  if (failed != 0) {
    close(pipe_fds[0]);
    return run;
  }

  const auto deadline = Clock::now() + options.limit;
  std::optional<Clock::time_point> signal_at;
  bool signalled = false;
  bool timed_out = false;
  for (;;) {
    auto until = deadline;
    if (signal_at && !signalled && *signal_at < until) until = *signal_at;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
    pollfd ready{pipe_fds[0], POLLIN, 0};
    const int got = poll(&ready, 1, static_cast<int>(std::max<long long>(0, left)));
    if (got < 0 && errno == EINTR) continue;
    if (got > 0) {
      char buffer[4096];
      const ssize_t n = read(pipe_fds[0], buffer, sizeof buffer);
      if (n <= 0) break;  // every writer has ended
      run.output.append(buffer, size_t(n));
      // Searches all output so far, so the text is found even when two reads split it.
      if (options.signalAfterStart && !signal_at && run.output.find("Starting ") != std::string::npos) {
        signal_at = Clock::now() + *options.signalAfterStart;
      }
      continue;
    }
    if (signal_at && !signalled && Clock::now() >= *signal_at) {
      // Only the launcher gets this signal, not its group, so the program behind it sees it only
      // if the launcher passes it on.
      kill(pid, options.signal);
      signalled = true;
      continue;
    }
    if (Clock::now() >= deadline) {
      timed_out = true;
      // The group's id equals pid because the child was spawned with process group 0.
      kill(-pid, SIGKILL);
      break;
    }
  }
  close(pipe_fds[0]);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  run.finished = !timed_out;
  // Exit code 3 stays 3; an end by SIGTERM (15) becomes 143.
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  run.folder = FolderNamed(run.output);
  return run;
}

std::filesystem::path TestDir() {
  const char* tmp = std::getenv("TMPDIR");
  return tmp ? std::filesystem::path(tmp) : std::filesystem::temp_directory_path();
}

std::optional<std::string> ReadWholeFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream contents;
  contents << in.rdbuf();
  return contents.str();
}

}  // namespace demo_test
