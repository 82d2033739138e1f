// SPDX-License-Identifier: GPL-3.0-or-later
// The command line of plotfeed-printer:
//   plotfeed-printer [--port PORT] [--state DIR] [--listen ADDRESS]... [--admin-group GROUP]
//                    [--auth-service PAM-SERVICE] [--rescan SECONDS] [--log-level LEVEL]
//   plotfeed-printer add NAME DEVICE [--baud N ...] [--state DIR]
//   plotfeed-printer change NAME [--baud N ...] [--state DIR]
#pragma once

#include "SerialTypes.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace printer {

struct PrinterOptions {
  bool help = false;
  bool version = false;
  int port = 8631;
  std::string stateDir;                // empty: the default (see DefaultStateDir)
  std::vector<std::string> listen;     // besides localhost
  std::string adminGroup = "lpadmin";  // whose members may add, change, pause and resume printers
  std::string authService = "login";
  int rescanSeconds = 2;
  std::string logLevel = "info";
  // add NAME DEVICE [line options]
  bool add = false;
  std::string addName;  // add's NAME, or change's
  std::string addDevice;
  SerialPortInfoRecord line{};
  bool hasLineOptions = false;
  // change NAME [line options]: the options given, by name (the rest stay)
  bool change = false;
  std::vector<std::pair<std::string, std::string>> lineOptions;
};

struct ParsedPrinterOptions {
  std::optional<PrinterOptions> options;
  std::string error;
};

ParsedPrinterOptions ParsePrinterOptions(const std::vector<std::string>& args);
std::string PrinterUsage(std::string_view self);

// $STATE_DIRECTORY (systemd), else $XDG_STATE_HOME/plotfeed-printer, else
// ~/.local/state/plotfeed-printer.
std::string DefaultStateDir();

}  // namespace printer
