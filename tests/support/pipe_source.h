// SPDX-License-Identifier: GPL-3.0-or-later
// A run-loop source on a pipe, for tests and benchmarks of the run loop:
// Fire() makes it ready; when it runs it empties the pipe and counts the run.
#pragma once

#include "corefoundation/run_loop.h"

#include <unistd.h>

#include <functional>
#include <span>
#include <vector>

namespace support {

class PipeSource final : public platform::cf::RunLoopSource {
 public:
  // `destroyed`, when given, is counted up when the source is freed.
  explicit PipeSource(int* destroyed = nullptr) : destroyed_(destroyed) {
    if (pipe(fds_) != 0) fds_[0] = fds_[1] = -1;
  }
  ~PipeSource() override {
    close(fds_[0]);
    close(fds_[1]);
    if (destroyed_) ++*destroyed_;
  }
  void CollectPollFds(std::vector<pollfd>& fds) override { fds.push_back(pollfd{fds_[0], POLLIN, 0}); }
  bool ChangesListedDevices() const override { return changesDevices; }
  void Perform(std::span<const pollfd> ready) override {
    char buffer[64];
    [[maybe_unused]] auto n = read(fds_[0], buffer, sizeof buffer);
    ++runs;
    readyCount = ready.size();
    if (onPerform) onPerform();
  }
  void Fire() { [[maybe_unused]] auto n = write(fds_[1], "x", 1); }

  int runs = 0;
  size_t readyCount = 0;
  bool changesDevices = false;  // stands for the watch of ports and cutters
  std::function<void()> onPerform;

 private:
  int fds_[2];
  int* destroyed_;
};

}  // namespace support
