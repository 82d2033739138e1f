// SPDX-License-Identifier: GPL-3.0-or-later
// plotfeed-send --info: what a job holds, read through the cutter languages'
// reader, in words for people.
#pragma once

#include <functional>
#include <string>

namespace sender {

struct JobInfoSettings {
  double speed = 100;       // mm/s, for the rough cut time
  double gpglStepMm = 0.1;  // GP-GL's unit
};

struct JobInfo {
  bool understood = false;
  // Understood: the lines to show. Not: why, as a sentence about the job.
  std::string text;
};

// Reads the job on `fd` (not owned) to its end, `jobWords` naming it
// ("File “a.plt”"). A read failure or a cancel makes it not understood.
JobInfo ReadJobInfo(int fd, const std::string& jobWords, const JobInfoSettings& settings,
                    const std::function<bool()>& cancelled);

// "45 s", "3 min 20 s", "1 h 05 min".
std::string RoughDuration(double seconds);

}  // namespace sender
