// SPDX-License-Identifier: GPL-3.0-or-later
// A hot folder in the test's TMPDIR and a watcher run on it as a child
// process, in a thread of its own so that the test can save jobs, unplug
// devices and send signals meanwhile. Every wait is bounded.
#pragma once

#include "child_run.h"

#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace watchtest {

using Bytes = std::vector<std::uint8_t>;

// `size` bytes that differ from job to job with `seed`.
Bytes JobBytes(size_t size, unsigned seed);
Bytes Joined(const std::vector<Bytes>& jobs);

// A new, empty folder under TMPDIR. The watchers of the test keep their
// journals in TMPDIR/state too (XDG_STATE_HOME), never in the user's own.
std::string MakeFolder(const std::string& name);
std::string StateHome();
void WriteFile(const std::string& path, const Bytes& bytes);
Bytes ReadFile(const std::string& path);
std::string ReadText(const std::string& path);
// The names in `folder`, sorted, without . and ..; empty when it is gone.
std::vector<std::string> Names(const std::string& folder);
// The modification time `seconds` ago.
void SetAge(const std::string& path, int seconds);

// Polls `done` every 10 ms until it is true or `limit` passed.
bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(20));

// The lines of `out` that have `word` as their second field, without the
// ready probe's.
std::vector<std::string> LinesWith(const std::string& out, const std::string& word);

// The empty file a watch started with `folder` finds there.
inline constexpr const char* kReadyProbe = "zz-ready-probe";

// What a watch of the tests waits for a job to settle unless it is told
// otherwise (--settle or SETTLE=): a short time, as a test wants it.
inline constexpr const char* kTestSettle = "0.2";

class Watch {
 public:
  // `runner` comes before the program on its command line (setpriv ... to
  // run it as another user).
  explicit Watch(std::vector<std::string> args, support::ChildOptions options = {},
                 std::vector<std::string> runner = {});
  // The same with an empty file, newer than anything else, put into
  // `folder` first: the watcher moves it to failed/ once it has taken in
  // all that was there at the start, and from then on each new file reaches
  // it through inotify, however it is written.
  Watch(std::vector<std::string> args, std::string folder);
  // Waits for that, then takes the probe away again.
  bool WaitUntilWatching();
  ~Watch();
  Watch(const Watch&) = delete;
  Watch& operator=(const Watch&) = delete;

  // Sends `signal` and waits for the watcher to end.
  support::ChildRun Stop(int signal);
  // Waits for the watcher to end by itself.
  support::ChildRun Wait();
  bool Running() const { return !ended_; }
  // The watcher's process id, once it runs.
  pid_t Pid();

 private:
  std::string folder_;
  std::atomic<pid_t> pid_{0};
  std::atomic<bool> ended_{false};
  support::ChildRun run_;
  std::thread thread_;
};

}  // namespace watchtest
