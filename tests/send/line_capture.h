// SPDX-License-Identifier: GPL-3.0-or-later
// The far end of an emulated serial line, read as a cutter takes its input.
#pragma once

#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace plotfeed::testing {

// Reads the far end of the line on a thread of its own while the program
// writes, as a cutter takes its input, so the port's queue never fills up
// unless the line is stopped.
class LineCapture {
 public:
  explicit LineCapture(int master) : master_(master), reader_([this] { Run(); }) {}
  ~LineCapture() { Stop(); }
  LineCapture(const LineCapture&) = delete;
  LineCapture& operator=(const LineCapture&) = delete;

  // What arrived once the line has been quiet for a moment (bounded).
  std::vector<std::uint8_t> Finish() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    std::size_t seen = Size();
    auto quietSince = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() < deadline &&
           std::chrono::steady_clock::now() - quietSince < std::chrono::milliseconds(200)) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      if (Size() != seen) {
        seen = Size();
        quietSince = std::chrono::steady_clock::now();
      }
    }
    Stop();
    return bytes_;
  }

  std::size_t Size() const {
    std::lock_guard lock(mutex_);
    return bytes_.size();
  }

 private:
  void Run() {
    std::uint8_t buffer[4096];
    while (!stop_) {
      pollfd ready{master_, POLLIN, 0};
      if (poll(&ready, 1, 10) <= 0) continue;
      if (!(ready.revents & POLLIN)) {
        // No slave end is open (before the program opens it, after it
        // closed): the master reports a hang-up until one is.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        continue;
      }
      const ssize_t got = read(master_, buffer, sizeof buffer);
      if (got <= 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        continue;
      }
      std::lock_guard lock(mutex_);
      bytes_.insert(bytes_.end(), buffer, buffer + got);
    }
  }

  void Stop() {
    stop_ = true;
    if (reader_.joinable()) reader_.join();
  }

  int master_;
  mutable std::mutex mutex_;
  std::vector<std::uint8_t> bytes_;
  std::atomic<bool> stop_{false};
  std::thread reader_;
};

}  // namespace plotfeed::testing
