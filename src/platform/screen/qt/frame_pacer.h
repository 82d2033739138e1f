// SPDX-License-Identifier: GPL-3.0-or-later
// Runs a callback at most once per frame, from the event loop: a burst of
// requests between two frames becomes one call at the next frame. A request
// after a quiet spell is served at the loop's next turn, so a lone change
// shows at once; the caller never waits for it.
#pragma once

#include "../../private_header.h"

#include <QTimer>

#include <chrono>
#include <functional>

namespace platform::screen::qt {

class FramePacer {
 public:
  // About one refresh of a 60 Hz display.
  static constexpr std::chrono::milliseconds kFrame{16};

  explicit FramePacer(std::function<void()> frame);
  FramePacer(const FramePacer&) = delete;
  FramePacer& operator=(const FramePacer&) = delete;

  // Asks for one call of the callback at the next frame.
  void Request();
  // Runs the callback now if one was asked for; the next frame counts from here.
  void RunPending();
  bool pending() const { return timer_.isActive(); }

 private:
  void Run();

  std::function<void()> frame_;
  QTimer timer_;
  std::chrono::steady_clock::time_point last_{};
};

}  // namespace platform::screen::qt
