// SPDX-License-Identifier: GPL-3.0-or-later
#include "PrinterOptions.h"

#include "LineSettings.h"
#include "LocalizedText.h"

#include <charconv>
#include <cstdlib>

namespace printer {
namespace {

std::optional<int> ParseNumber(const std::string& text, int low, int high) {
  int value = 0;
  const char* end = text.data() + text.size();
  auto [stop, error] = std::from_chars(text.data(), end, value);
  if (error != std::errc() || stop != end || value < low || value > high) return std::nullopt;
  return value;
}

}  // namespace

ParsedPrinterOptions ParsePrinterOptions(const std::vector<std::string>& args) {
  ParsedPrinterOptions parsed;
  PrinterOptions options;
  options.line = send::kDefaultLineSettings;
  std::vector<std::string> operands;
  for (size_t i = 0; i < args.size(); ++i) {
    std::string arg = args[i];
    if (arg == "--help" || arg == "-h") {
      options.help = true;
      continue;
    }
    if (arg == "--version") {
      options.version = true;
      continue;
    }
    if (arg.rfind("--", 0) != 0) {
      operands.push_back(arg);
      continue;
    }
    std::string name = arg.substr(2), value;
    bool hasValue = false;
    if (const size_t equals = name.find('='); equals != std::string::npos) {
      value = name.substr(equals + 1);
      name = name.substr(0, equals);
      hasValue = true;
    }
    if (!hasValue) {
      if (i + 1 >= args.size()) {
        parsed.error =
            LocalizedText("PrinterCommand", "option '--") + name + LocalizedText("PrinterCommand", "' needs a value");
        return parsed;
      }
      value = args[++i];
    }
    if (name == "port") {
      const auto port = ParseNumber(value, 1, 65535);
      if (!port) {
        parsed.error = LocalizedText("PrinterCommand", "--port takes a number from 1 to 65535, not '") + value + "'";
        return parsed;
      }
      options.port = *port;
    } else if (name == "state") {
      if (value.empty()) {
        parsed.error = LocalizedText("PrinterCommand", "--state needs a folder");
        return parsed;
      }
      options.stateDir = value;
    } else if (name == "listen") {
      if (value.empty()) {
        parsed.error = LocalizedText("PrinterCommand", "--listen needs an address");
        return parsed;
      }
      options.listen.push_back(value);
    } else if (name == "admin-group") {
      options.adminGroup = value;
    } else if (name == "auth-service") {
      options.authService = value;
    } else if (name == "rescan") {
      const auto seconds = ParseNumber(value, 1, 3600);
      if (!seconds) {
        parsed.error =
            LocalizedText("PrinterCommand", "--rescan takes a number of seconds from 1 to 3600, not '") + value + "'";
        return parsed;
      }
      options.rescanSeconds = *seconds;
    } else if (name == "log-level") {
      if (value != "debug" && value != "info" && value != "warn" && value != "error") {
        parsed.error =
            LocalizedText("PrinterCommand", "--log-level takes debug, info, warn or error, not '") + value + "'";
        return parsed;
      }
      options.logLevel = value;
    } else if (send::IsLineOption(name)) {
      if (!send::SetLineOption(options.line, name, value, parsed.error)) return parsed;
      options.hasLineOptions = true;
      options.lineOptions.emplace_back(name, value);
    } else {
      parsed.error = LocalizedText("PrinterCommand", "unknown option '") + arg + "'";
      return parsed;
    }
  }
  if (!operands.empty() && operands[0] == "change") {
    if (operands.size() != 2) {
      parsed.error = LocalizedText("PrinterCommand", "change takes a NAME");
      return parsed;
    }
    if (!options.hasLineOptions) {
      parsed.error = LocalizedText("PrinterCommand", "change takes the line options to change");
      return parsed;
    }
    options.change = true;
    options.addName = operands[1];
  } else if (!operands.empty()) {
    if (operands[0] != "add") {
      parsed.error = LocalizedText("PrinterCommand", "unknown command '") + operands[0] + "'";
      return parsed;
    }
    if (operands.size() != 3) {
      parsed.error = LocalizedText("PrinterCommand", "add takes a NAME and a DEVICE");
      return parsed;
    }
    options.add = true;
    options.addName = operands[1];
    options.addDevice = operands[2];
  } else if (options.hasLineOptions) {
    parsed.error = LocalizedText("PrinterCommand", "line options go with add NAME DEVICE or change NAME");
    return parsed;
  }
  parsed.options = options;
  return parsed;
}

std::string PrinterUsage(std::string_view self) {
  const std::string name(self);
  // The options' names and the command stay as they are; what the words
  // in capitals stand for is read in the user's language.
  return LocalizedText("PrinterCommand", "Usage: ") + name +
         LocalizedText("PrinterCommand", " [--port PORT] [--state DIR] [--listen ADDRESS] [--admin-group GROUP]\n") +
         "       " + name +
         LocalizedText("PrinterCommand",
                       " add NAME DEVICE [--baud N] [--parity P] [--data-bits N] [--stop-bits N] "
                       "[--handshake H] [--state DIR]\n") +
         "       " + name +
         LocalizedText("PrinterCommand",
                       " change NAME [--baud N] [--parity P] [--data-bits N] [--stop-bits N] "
                       "[--handshake H] [--state DIR]\n") +
         LocalizedText("PrinterCommand",
                       "Serves every attached cutter as an IPP Everywhere printer (on localhost "
                       "unless --listen says more).\n") +
         LocalizedText("PrinterCommand",
                       "add: a serial port (ttyUSB0, /dev/serial/by-id/...) with its line "
                       "settings, or a network cutter (socket://HOST[:PORT]).\n") +
         LocalizedText("PrinterCommand",
                       "change: the line settings of a serial port added before; its next job uses them.\n");
}

std::string DefaultStateDir() {
  if (const char* systemd = std::getenv("STATE_DIRECTORY"); systemd && *systemd) {
    std::string first(systemd);
    return first.substr(0, first.find(':'));
  }
  if (const char* xdg = std::getenv("XDG_STATE_HOME"); xdg && *xdg) return std::string(xdg) + "/plotfeed-printer";
  const char* home = std::getenv("HOME");
  return std::string(home && *home ? home : "/tmp") + "/.local/state/plotfeed-printer";
}

}  // namespace printer
