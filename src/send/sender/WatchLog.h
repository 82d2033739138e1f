// SPDX-License-Identifier: GPL-3.0-or-later
// What the hot folder says on standard output: one line per job and one
// for each wait, each starting with the local time, in words that stay the
// same from release to release so that a script can read the log:
//
//   2027-01-03T09:16:01+0100 watching /srv/cutter for usb:1-1
//   2027-01-03T09:16:02+0100 sent 2048/2048 0.4s job.plt
//   2027-01-03T09:16:09+0100 failed 1024/2048 0.2s other job.plt
//   2027-01-03T09:16:09+0100 waiting usb:1-1: not attached
//   2027-01-03T09:17:30+0100 ready usb:1-1
//   2027-01-03T09:17:31+0100 left 0/512 0.0s theirs.plt
//
// A job line is the time, the outcome (sent, failed, stopped, empty,
// refused, interrupted, left), the bytes sent of the job's size, the time
// it took, and the name last. The name is written as ShownText writes it
// (controls, bytes that are not UTF-8 and bidirectional controls as \xHH
// or \uHHHH), so that no name can break a line, steer the terminal or
// reorder what is read; so are the folder and the device in the "watching",
// "waiting" and "ready" lines. A line "journal: ..." says what stood under the old
// journal's name.
#pragma once

#include <cstdint>
#include <string>

namespace sender {

class WatchLog {
 public:
  explicit WatchLog(bool quiet) : quiet_(quiet) {}
  void Say(const std::string& text) const;
  void Job(const char* outcome, std::uint64_t sent, std::uint64_t size, double seconds, const std::string& name) const;

 private:
  bool quiet_;
};

// The name as a line may show it: ShownText's rule.
std::string PrintableName(const std::string& name);

}  // namespace sender
