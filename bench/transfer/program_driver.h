// SPDX-License-Identifier: GPL-3.0-or-later
// The program under the transfer bench, on one of the two screens: the bench
// binary links exactly one driver, as the program links exactly one screen.
#pragma once

#include "bench_support.h"

#include <memory>
#include <string>

class SimpleApp;

namespace bench {

struct SendTimes {
  Clock::time_point start;  // the menu choice (headless) or the job's start (Qt)
  Clock::time_point ended;  // the end of the command
  double cpuSeconds = 0;    // the main thread's CPU time (user + system) in between
};

class ProgramDriver {
 public:
  virtual ~ProgramDriver() = default;
  // "headless" or "Qt".
  virtual const char* screen() const = 0;
  virtual SimpleApp& app() = 0;
  // Chooses item `item` of the baud-rate menu.
  virtual void ChooseBaudRate(short item) = 0;
  // Sends `file` with item `sendItem` of the Send menu and returns when the
  // command has ended.
  virtual SendTimes Send(short sendItem, const std::string& file) = 0;
  // Whether the job's progress dialog draws the job (the reader's look at
  // the file before it goes); false when this driver cannot turn it off.
  virtual bool SetDrawing(bool /*on*/) { return false; }
  // The time the last Send took to read the job for its drawing, before
  // the job started (not part of SendTimes).
  virtual double LookSeconds() const { return 0; }
};

// Starts the program (the application object and InitializeApp) on this
// binary's screen.
std::unique_ptr<ProgramDriver> MakeProgramDriver();

}  // namespace bench
