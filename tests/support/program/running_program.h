// SPDX-License-Identifier: GPL-3.0-or-later
// The whole program as main starts it, for the tests and benchmarks that run
// it on whatever screen their binary has:
//
//   RunningProgram program;        // testbed, SimpleApp, gDispatcher, start-up
//   program.app().MainEventLoop();
//
// The process's umockdev testbed is made first, so that discovery sees only
// emulated devices (the machine's own ports stay out of the program's lists);
// a program started by a launcher that simulates devices uses the launcher's.
#pragma once

#include "SimpleApp.h"

namespace plotfeed::testing {

enum class Devices {
  kOwnTestbed,    // this process's testbed, made now
  kFromLauncher,  // the testbed the process was started in (UMOCKDEV_DIR)
};

class RunningProgram {
 public:
  // The application object, as gDispatcher, with its start-up
  // (InitializeApp) unless `start` is false.
  explicit RunningProgram(bool start = true, Devices devices = Devices::kOwnTestbed);
  ~RunningProgram();
  RunningProgram(const RunningProgram&) = delete;
  RunningProgram& operator=(const RunningProgram&) = delete;

  // The start-up, when it has not run yet. Make the emulated devices first:
  // discovery sees only what exists then.
  void Start();
  bool started() const { return started_; }
  // A new run in the same process, as the next start of the binary: a fresh
  // application object, not yet started (the devices stay as they are).
  void Restart();

  SimpleApp& app() { return *app_; }

 private:
  SimpleApp* app_;
  bool started_ = false;
};

}  // namespace plotfeed::testing
