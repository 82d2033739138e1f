// SPDX-License-Identifier: GPL-3.0-or-later
// Runs plotfeed-demo as a person would, with a bound on how long it may take.
#pragma once

#include <chrono>
#include <csignal>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace demo_test {

struct LauncherRun {
  bool finished = false;  // false: killed at the time limit
  int status = -1;        // the exit code, or 128 + the signal that ended it
  std::string output;     // stdout and stderr, interleaved
  // The folder named in the launcher's last line about it, if any.
  std::optional<std::filesystem::path> folder;
};

struct LaunchOptions {
  std::filesystem::path workingDirectory;
  std::chrono::seconds limit{60};
  // Sent to the launcher this long after it printed that it started the
  // program, if set.
  std::optional<std::chrono::milliseconds> signalAfterStart;
  int signal = SIGTERM;
};

// Runs the launcher with `args`; the whole process group is killed at the
// time limit, so a hang fails the test instead of stalling it.
LauncherRun RunLauncher(const std::vector<std::string>& args, const LaunchOptions& options);

// The test case's own temporary folder (TMPDIR, which the test runner makes
// for each case), or the system's when there is none.
std::filesystem::path TestDir();

// The whole contents of a file; nullopt when it cannot be read.
std::optional<std::string> ReadWholeFile(const std::filesystem::path& path);

}  // namespace demo_test
