// SPDX-License-Identifier: GPL-3.0-or-later
#include "frame_pacer.h"

#include <utility>

namespace platform::screen::qt {

FramePacer::FramePacer(std::function<void()> frame) : frame_(std::move(frame)) {
  timer_.setSingleShot(true);
  // A coarse timer may fire a millisecond early and bring two frames closer.
  timer_.setTimerType(Qt::PreciseTimer);
  QObject::connect(&timer_, &QTimer::timeout, [this] { Run(); });
}

void FramePacer::Request() {
  if (timer_.isActive()) return;
  const auto since = std::chrono::steady_clock::now() - last_;
  const auto wait =
      since >= kFrame ? std::chrono::milliseconds(0) : std::chrono::ceil<std::chrono::milliseconds>(kFrame - since);
  timer_.start(wait);
}

void FramePacer::RunPending() {
  if (!timer_.isActive()) return;
  timer_.stop();
  Run();
}

void FramePacer::Run() {
  last_ = std::chrono::steady_clock::now();
  frame_();
}

}  // namespace platform::screen::qt
