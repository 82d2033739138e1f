// SPDX-License-Identifier: GPL-3.0-or-later
#include "running_program.h"

#include "testbed.h"

namespace plotfeed::testing {

RunningProgram::RunningProgram(bool start, Devices devices) {
  if (devices == Devices::kOwnTestbed) support::Testbed();
  app_ = new SimpleApp;
  gDispatcher = app_;
  if (start) Start();
}

RunningProgram::~RunningProgram() {
  // Cleared before the delete, so gDispatcher never points at a freed application object.
  gDispatcher = nullptr;
  delete app_;
}

void RunningProgram::Restart() {
  gDispatcher = nullptr;
  delete app_;
  app_ = new SimpleApp;
  gDispatcher = app_;
  started_ = false;
}

void RunningProgram::Start() {
  if (started_) return;
  // Set before InitializeApp runs, so a Start called from within the start-up returns at once
  // instead of starting twice.
  started_ = true;
  app_->InitializeApp();
}

}  // namespace plotfeed::testing
