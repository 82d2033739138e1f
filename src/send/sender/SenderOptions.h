// SPDX-License-Identifier: GPL-3.0-or-later
// The command line of plotfeed-send.
#pragma once

#include "SerialTypes.h"

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sender {

struct SenderOptions {
  bool help = false;
  bool version = false;
  bool list = false;
  bool history = false;  // --history: print the job history, newest first
  bool quiet = false;
  std::string device;  // a name from --list, a listed device node, or a plotfeed: URI
  std::string file;    // "-" for standard input
  // The line options given, in order, as (name, value); checked against the
  // device once it is known (they are refused for a cutter).
  std::vector<std::pair<std::string, std::string>> line;
  // The hot folder: --watch FOLDER DEVICE, or --watch-config FILE naming
  // both (then `folder` and `device` are read from the file).
  bool watch = false;
  std::string folder;
  std::string watchConfig;
  bool afterFailureContinue = false;  // --after-failure continue
  // --settle: how long a job must stay as it is to be complete (unset: the
  // watch's default).
  std::optional<std::chrono::milliseconds> settle;
  // --force: send a file that is plainly no cutter job (a PDF, a picture).
  bool force = false;
  // --info FILE: what the job holds, and nothing sent; --speed and
  // --gpgl-step tune it (`infoTuned` when either was given).
  bool info = false;
  double speed = 100;  // mm/s, for the cut time
  double gpglStepMm = 0.1;
  bool infoTuned = false;
};

struct ParsedOptions {
  std::optional<SenderOptions> options;
  std::string error;  // why the command line was refused
};

ParsedOptions ParseSenderOptions(const std::vector<std::string>& args);

// The option args[i] and its value: after '=' in the same argument, or the
// next argument (then `i` moves on to it). False with `error` when it has none.
bool TakeOptionValue(const std::vector<std::string>& args, size_t& i, std::string& name, std::string& value,
                     std::string& error);

std::string Usage(std::string_view self);

}  // namespace sender
