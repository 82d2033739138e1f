// SPDX-License-Identifier: GPL-3.0-or-later
#include "child_process.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <spawn.h>
#include <string_view>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

// Starts a program, watches it through a pidfd, and stops and reaps it when the object is
// destroyed. A positive pid_ marks a child not yet reaped: signalling and waiting both depend on
// it, and waiting clears it. Failures to start are left as text in error_. Two separate helpers
// check for the umockdev preload library and rerun the current executable with it, since the
// dynamic loader reads LD_PRELOAD only at program start.
extern char** environ;

namespace demo {
namespace {

int PidfdOpen(pid_t pid) { return static_cast<int>(syscall(SYS_pidfd_open, pid, 0)); }

// Follows the shell's convention: exit code 3 stays 3, while death by SIGTERM (15) gives 143.
int ShellStatus(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return 1;
}

}  // namespace

ChildProcess::ChildProcess(const std::vector<std::string>& command) {
  if (command.empty()) {
    error_ = "no program to run";
    return;
  }
  std::vector<char*> argv;
  for (const std::string& arg : command) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);

  // The launcher blocks SIGINT and SIGTERM to read them from a signalfd; the
  // program must get them as usual (it quits on both).
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t none, defaults;
  sigemptyset(&none);
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGINT);
  sigaddset(&defaults, SIGTERM);
  // An ignored signal stays ignored across exec, so the default action is restored explicitly.
  sigaddset(&defaults, SIGPIPE);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  pid_t pid = -1;
  const int failed = posix_spawnp(&pid, argv[0], nullptr, &attributes, argv.data(), environ);
  posix_spawnattr_destroy(&attributes);
  if (failed != 0) {
    error_ = command[0] + ": " + std::strerror(failed);
    return;
  }
  pid_ = pid;
  pidfd_ = PidfdOpen(pid);
  if (pidfd_ < 0) {
    // The text is built first, because the calls below can change errno.
    error_ = std::string("cannot watch the program: ") + std::strerror(errno);
    Signal(SIGTERM);
    Wait();
  }
}

ChildProcess::~ChildProcess() {
  if (pid_ > 0) {
    Signal(SIGTERM);
    Wait();
  }
  if (pidfd_ >= 0) close(pidfd_);
}

void ChildProcess::Signal(int signal_number) {
  if (pid_ > 0) kill(pid_, signal_number);
}

int ChildProcess::Wait() {
  if (pid_ <= 0) return 1;
  int status = 0;
  pid_t got;
  do {
    got = waitpid(pid_, &status, 0);
  } while (got < 0 && errno == EINTR);
  // Once reaped, the pid may be reused by another process, so it must not be signalled again.
  pid_ = -1;
  return got < 0 ? 1 : ShellStatus(status);
}

bool UnderPreload() {
  const char* preload = std::getenv("LD_PRELOAD");
  return preload && std::string_view(preload).find("libumockdev-preload.so") != std::string_view::npos;
}

// Returns only if execv fails. An existing LD_PRELOAD is kept after the new library, separated by
// a colon.
std::string RerunUnderPreload(const char* preload, char** argv) {
  std::string value = preload;
  if (const char* old = std::getenv("LD_PRELOAD"); old && *old) value += std::string(":") + old;
  setenv("LD_PRELOAD", value.c_str(), 1);
  execv("/proc/self/exe", argv);
  return std::string("cannot run under ") + preload + ": " + std::strerror(errno);
}

}  // namespace demo
