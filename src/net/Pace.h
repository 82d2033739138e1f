// SPDX-License-Identifier: GPL-3.0-or-later
// How a network job waits: what it asks between its waits, and how long the
// cutter may take nothing before the job fails.
#pragma once

#include <chrono>
#include <functional>

namespace net {

// A cutter that pauses while it cuts keeps its receive window shut for
// minutes; only a cutter that takes nothing for this long has failed.
inline constexpr std::chrono::milliseconds kDefaultSilence = std::chrono::minutes(5);

struct Pace {
  std::function<bool()> cancelled;  // true: stop now (the connection is closed at once)
  std::function<void()> waiting;    // the connection waits for the cutter (called every few ms meanwhile)
  // The longest time without progress: no answer to the connection, no
  // byte taken or acknowledged. Zero or less: kDefaultSilence.
  std::chrono::milliseconds silence = kDefaultSilence;

  bool Cancelled() const { return cancelled && cancelled(); }
  void Waiting() const {
    if (waiting) waiting();
  }
  std::chrono::milliseconds Silence() const {
    return silence > std::chrono::milliseconds(0) ? silence : kDefaultSilence;
  }
};

}  // namespace net
