// SPDX-License-Identifier: GPL-3.0-or-later
#include "SenderOptions.h"

#include "LineSettings.h"

namespace sender {

ParsedOptions ParseSenderOptions(const std::vector<std::string>& args) {
  ParsedOptions parsed;
  SenderOptions options;
  std::vector<std::string> operands;
  bool onlyOperands = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (onlyOperands || arg == "-" || arg.empty() || arg[0] != '-') {
      operands.push_back(arg);
      continue;
    }
    if (arg == "--") {
      onlyOperands = true;
    } else if (arg == "--help" || arg == "-h") {
      options.help = true;
    } else if (arg == "--version" || arg == "-V") {
      options.version = true;
    } else if (arg == "--list" || arg == "-l") {
      options.list = true;
    } else if (arg == "--quiet" || arg == "-q") {
      options.quiet = true;
    } else if (arg.rfind("--", 0) == 0) {
      std::string name = arg.substr(2);
      std::string value;
      bool hasValue = false;
      if (const size_t equals = name.find('='); equals != std::string::npos) {
        value = name.substr(equals + 1);
        name = name.substr(0, equals);
        hasValue = true;
      }
      if (!send::IsLineOption(name)) {
        parsed.error = "unknown option '" + arg + "'";
        return parsed;
      }
      if (!hasValue) {
        if (i + 1 >= args.size()) {
          parsed.error = "option '--" + name + "' needs a value";
          return parsed;
        }
        value = args[++i];
      }
      SerialPortInfoRecord check = send::kDefaultLineSettings;
      if (!send::SetLineOption(check, name, value, parsed.error)) return parsed;
      options.line.emplace_back(name, value);
    } else {
      parsed.error = "unknown option '" + arg + "'";
      return parsed;
    }
  }
  if (options.help || options.version) {
    parsed.options = options;
    return parsed;
  }
  if (options.list) {
    if (!operands.empty() || !options.line.empty()) {
      parsed.error = "--list takes no device, file or line option";
      return parsed;
    }
    parsed.options = options;
    return parsed;
  }
  if (operands.size() != 2) {
    parsed.error = operands.size() < 2 ? "a device and a file (or -) are needed" : "too many arguments";
    return parsed;
  }
  options.device = operands[0];
  options.file = operands[1];
  if (options.device.empty()) {
    parsed.error = "the device name is empty";
    return parsed;
  }
  parsed.options = options;
  return parsed;
}

std::string Usage(std::string_view self) {
  const std::string s(self);
  return "Usage: " + s +
         " [OPTION]... DEVICE FILE\n"
         "       " +
         s +
         " --list\n"
         "Send FILE (or standard input, when FILE is -) unchanged to a cutting plotter on a\n"
         "serial port or USB.\n"
         "\n"
         "  -l, --list              list the serial ports and cutters: the name to give as\n"
         "                          DEVICE, the kind and the label\n"
         "      --baud N            50 75 110 134 150 200 300 600 1200 1800 2400 4800 9600\n"
         "                          14400 19200 28800 38400 57600 76800 115200 230400\n"
         "                          (default 9600)\n"
         "      --parity P          none, odd or even (default none)\n"
         "      --data-bits N       5, 6, 7 or 8 (default 8)\n"
         "      --stop-bits N       1 or 2 (default 1)\n"
         "      --handshake H       rtscts, xonxoff or none (default rtscts)\n"
         "  -q, --quiet             no progress bar\n"
         "  -h, --help              show this help\n"
         "  -V, --version           show the version\n"
         "\n"
         "DEVICE is a name from --list (ttyUSB0, usb:1-2), a serial port's device node,\n"
         "or a plotfeed: device URI. The line options apply to serial ports only.\n"
         "\n"
         "Exit status: 0 when the whole job was sent, 1 when it could not be sent,\n"
         "2 for a wrong command line, 130 or 143 when stopped by SIGINT, or by SIGTERM\n"
         "or SIGHUP.\n";
}

}  // namespace sender
