// SPDX-License-Identifier: GPL-3.0-or-later
// The launcher's command line.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace demo {

struct Options {
  bool help = false;
  // Where to save what the devices received; empty: a new folder named after
  // the time, in the current folder.
  std::string output;
  // Where Plotfeed keeps its settings and state for this run; empty: a
  // folder of its own, removed at the end.
  std::string settings;
  // The program to run and its arguments; empty: plotfeed next to the launcher.
  std::vector<std::string> command;
};

struct ParseResult {
  std::optional<Options> options;
  std::string error;  // why the command line was refused, when options is empty
};

ParseResult ParseOptions(int argc, char** argv);

// What --help prints; `self` is how the launcher was called.
std::string Usage(std::string_view self);

}  // namespace demo
