// SPDX-License-Identifier: GPL-3.0-or-later
// The whole program on the headless screen, driven by the scripted user: the
// start-up with its discovery of the emulated devices, a Send command chosen
// from the menu, the file chooser answered with a real file, the transfer
// and what the program shows afterwards.
#pragma once

#include "SimpleApp.h"
#include "running_program.h"
#include "scripted_user.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace plotfeed::testing {

using Clock = std::chrono::steady_clock;

// One state of the progress dialog as the user saw it: each change of its
// text or bar, with the number of waits during which it stood unchanged.
struct ProgressSample {
  std::string title;
  std::string text;
  long value = 0;
  long maximum = 0;
  long waits = 0;
  Clock::time_point seen;
};

// `size` bytes in which every byte value occurs (for 256 bytes or more) and
// neighbouring chunks differ, so a chunk sent twice or skipped shows.
std::vector<std::uint8_t> JobBytes(std::size_t size);

// The byte count a progress text starts with ("300 bytes of 300 bytes").
long LeadingCount(const std::string& text);

// The main window's text after its status lines and the empty one: the
// line about the last job, up to its time of day.
std::string OutcomeLine(ScriptedUser& user);

class SendFixture : public ::testing::Test {
 protected:
  ~SendFixture() override;

  // Makes the application object and runs its start-up (menus, discovery).
  // Make the emulated devices first: discovery sees only what exists then.
  void StartProgram();

  // Writes `bytes` to a file of that name in TMPDIR; returns its path.
  std::string WriteJobFile(const std::string& name, const std::vector<std::uint8_t>& bytes);

  // The whole road of one Send: a click on the Send menu, item `item`, the
  // chooser answered with `path`, then the main loop until the command is over
  // and the program has quit. Fails the test (and stops the transfer) if it
  // has not ended after `bound`.
  void SendThroughMenu(short item, const std::string& path, std::chrono::seconds bound = std::chrono::seconds(30));

  // The command itself, called directly with the chooser answered with
  // `path`; its result. Bounded like SendThroughMenu.
  OSErr SendCommand(Boolean viaSerial, const std::string& path, std::chrono::seconds bound = std::chrono::seconds(30));

  // The progress dialog when it is on the screen, else null.
  const WindowModel* ProgressWindow() const;
  // The "The file could not be sent." alerts shown so far.
  std::vector<AlertModel> FailureAlerts() const;

  ScriptedUser user;
  RunningProgram program{false};
  SimpleApp* app = nullptr;              // once StartProgram has run
  std::vector<ProgressSample> progress;  // every state of the dialog, in order

 private:
  void RecordProgress();

  bool sending_ = false;
  bool quitAfterSend_ = false;
  bool quitPosted_ = false;
  bool overdue_ = false;
  Clock::time_point deadline_;
};

}  // namespace plotfeed::testing
