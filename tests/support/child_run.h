// SPDX-License-Identifier: GPL-3.0-or-later
// Runs a program of ours as a child process, the way a shell or a print
// server runs it, with a bound on how long it may take: its output is
// collected, standard input fed, and a callback runs every few milliseconds
// meanwhile (to drain an emulated port, to send a signal at the right time).
#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace support {

struct ChildOptions {
  // Written to the child's standard input, which is then closed. Without
  // it the child's standard input is /dev/null.
  std::optional<std::string> input;
  // The child's standard error is a terminal (a pty) instead of a pipe.
  bool stderrIsTerminal = false;
  // Descriptors among 0, 1 and 2 that the child starts without, as after
  // `<&-`, `>&-` or `2>&-` in a shell; nothing is collected from a closed one.
  std::vector<int> closed;
  // Added to (or replacing in) the environment the child inherits.
  std::vector<std::pair<std::string, std::string>> environment;
  std::chrono::milliseconds limit{60000};
  // Runs about every 5 ms while the child lives, with its pid.
  std::function<void(pid_t)> onTurn;
};

struct ChildRun {
  bool finished = false;  // false: killed at the time limit
  int status = -1;        // the exit code, or 128 + the signal that ended it
  std::string out;
  std::string err;
};

ChildRun RunChild(const std::vector<std::string>& argv, const ChildOptions& options = {});

// Waits for a child the test started itself (fork, posix_spawn) for at most
// `limit`: its wait status, or nullopt when it had to be killed (and reaped).
std::optional<int> WaitForChild(pid_t child, std::chrono::milliseconds limit);

}  // namespace support
