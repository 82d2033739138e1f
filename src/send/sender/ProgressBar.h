// SPDX-License-Identifier: GPL-3.0-or-later
// The progress bar on a terminal: bytes sent of the total, the rate and the
// time left, redrawn on one line at most ten times a second.
#pragma once

#include "ByteCount.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

namespace sender {

class ProgressBar {
 public:
  ProgressBar(std::FILE* out, std::optional<std::uint64_t> total);
  void Update(std::uint64_t sent);
  // Draws the last state and ends the line.
  void Finish(std::uint64_t sent);

  // The line for `sent` bytes after `elapsed`, without drawing it.
  static std::string Line(std::uint64_t sent, std::optional<std::uint64_t> total, double elapsedSeconds);

 private:
  using Clock = std::chrono::steady_clock;
  std::FILE* out_;
  std::optional<std::uint64_t> total_;
  Clock::time_point start_;
  Clock::time_point lastDrawn_{};
  bool drawn_ = false;
};

using send::FormatBytes;

}  // namespace sender
