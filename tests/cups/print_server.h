// SPDX-License-Identifier: GPL-3.0-or-later
// A private print server for tests: Debian's cupsd in the foreground on a
// loopback port, every folder of its own under the test's TMPDIR, and the
// backend installed in its ServerBin behind a wrapper that puts it under
// umockdev's preload (the server rebuilds a backend's environment, so the
// preload cannot come from ours; UMOCKDEV_DIR is passed on with PassEnv).
//
// cupsd runs a backend as root only when it is not executable by others and
// the server itself runs as root: without root there is no such server.
// A job its queue's error policy sends again (retry-job) is tried again after
// a second, so that a job sent twice shows within a test.
#pragma once

#include "child_run.h"

#include <sys/types.h>

#include <functional>

#include <chrono>
#include <string>
#include <vector>

namespace cups_test {

class PrintServer {
 public:
  // Why a server cannot run here (not root, cupsd not installed), or empty.
  static std::string WhyNotAvailable();

  // `systemBackends`: backends of Debian's (ipp, socket) installed beside
  // ours, for queues that print to another server.
  explicit PrintServer(const std::vector<std::string>& systemBackends = {});
  // Ends cupsd (by its pid) and waits for it.
  ~PrintServer();
  PrintServer(const PrintServer&) = delete;
  PrintServer& operator=(const PrintServer&) = delete;

  // True once cupsd answers; false (see Log()) when it did not start.
  bool Started() const { return started_; }
  // Runs a client (lp, lpadmin, lpstat, cancel) against this server.
  support::ChildRun Client(const std::vector<std::string>& argv) const;
  // The server's error log, for a failure message.
  std::string Log() const;

 private:
  std::string dir_;
  int port_ = 0;
  pid_t pid_ = -1;
  bool started_ = false;
};

// Waits until `done` is true, looking every 20 ms; false when `limit` passed.
bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit);

}  // namespace cups_test
