// SPDX-License-Identifier: GPL-3.0-or-later
// The program the launcher runs, as a child process it can wait on with
// poll() (through a pidfd) and pass signals to.
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

namespace demo {

class ChildProcess {
 public:
  // Starts command[0] (looked up in PATH when it has no slash) with the
  // launcher's environment, every signal unblocked and at its default. On
  // failure running() is false and error() says why.
  explicit ChildProcess(const std::vector<std::string>& command);
  // A child still running is asked to end (SIGTERM) and waited for, so that
  // none outlives the launcher's devices.
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  bool running() const { return pid_ > 0; }
  const std::string& error() const { return error_; }
  // Readable once the child has ended.
  int pidfd() const { return pidfd_; }

  void Signal(int signal_number);
  // Waits for the child to end and returns its status as a shell reports it:
  // the exit code, or 128 + the signal that ended it.
  int Wait();

 private:
  pid_t pid_ = -1;
  int pidfd_ = -1;
  std::string error_;
};

// True when umockdev's preload library is in LD_PRELOAD. Without it this
// process cannot send uevents for its devices, and the program it starts
// would not see them.
bool UnderPreload();

// Runs this launcher again with `preload` added in front of LD_PRELOAD.
// Returns only on failure, with the reason.
std::string RerunUnderPreload(const char* preload, char** argv);

}  // namespace demo
