// SPDX-License-Identifier: GPL-3.0-or-later
#include "SenderOptions.h"

#include "LocalizedText.h"

#include "FilledText.h"
#include "InfoOptions.h"
#include "LineSettings.h"
#include "WatchOptions.h"

namespace sender {

bool TakeOptionValue(const std::vector<std::string>& args, size_t& i, std::string& name, std::string& value,
                     std::string& error) {
  const std::string& arg = args[i];
  const size_t equals = arg.find('=');
  name = arg.substr(0, equals);
  if (equals != std::string::npos) {
    value = arg.substr(equals + 1);
  } else if (i + 1 < args.size()) {
    value = args[++i];
  } else {
    error = LocalizedText("Options", "option '") + name + LocalizedText("Options", "' needs a value");
    return false;
  }
  return true;
}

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
    } else if (arg == "--history") {
      options.history = true;
    } else if (arg == "--quiet" || arg == "-q") {
      options.quiet = true;
    } else if (arg == "--watch") {
      options.watch = true;
    } else if (arg == "--force" || arg == "-f") {
      options.force = true;
    } else if (arg == "--info") {
      options.info = true;
    } else if (IsInfoOption(arg)) {
      if (!TakeInfoOption(args, i, options, parsed.error)) return parsed;
    } else if (IsWatchOption(arg)) {
      if (!TakeWatchOption(args, i, options, parsed.error)) return parsed;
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
        parsed.error = LocalizedText("Options", "unknown option '") + arg + "'";
        return parsed;
      }
      if (!hasValue) {
        if (i + 1 >= args.size()) {
          parsed.error = LocalizedText("Options", "option '--") + name + LocalizedText("Options", "' needs a value");
          return parsed;
        }
        value = args[++i];
      }
      SerialPortInfoRecord check = send::kDefaultLineSettings;
      if (!send::SetLineOption(check, name, value, parsed.error)) return parsed;
      options.line.emplace_back(name, value);
    } else {
      parsed.error = LocalizedText("Options", "unknown option '") + arg + "'";
      return parsed;
    }
  }
  if (options.help || options.version) {
    parsed.options = options;
    return parsed;
  }
  if (options.info) return CheckInfoOperands(std::move(parsed), std::move(options), operands);
  if (options.infoTuned) {
    parsed.error = LocalizedText("Options", "--speed and --gpgl-step go with --info");
    return parsed;
  }
  if (!options.watchConfig.empty() || options.watch || options.afterFailureContinue || options.settle)
    return CheckWatchOperands(std::move(parsed), std::move(options), operands);
  if (options.list || options.history) {
    if (options.list && options.history) {
      parsed.error = LocalizedText("Options", "--list and --history go one at a time");
      return parsed;
    }
    if (!operands.empty() || !options.line.empty()) {
      parsed.error = std::string(options.list ? "--list" : "--history") +
                     LocalizedText("Options", " takes no device, file or line option");
      return parsed;
    }
    parsed.options = options;
    return parsed;
  }
  if (operands.size() != 2) {
    parsed.error = operands.size() < 2 ? LocalizedText("Options", "a device and a file (or -) are needed")
                                       : LocalizedText("Options", "too many arguments");
    return parsed;
  }
  options.device = operands[0];
  options.file = operands[1];
  if (options.device.empty()) {
    parsed.error = LocalizedText("Options", "the device name is empty");
    return parsed;
  }
  parsed.options = options;
  return parsed;
}

namespace {

// "--baud N", then the values the table offers and the start value, wrapped
// under the column of the options' texts.
std::string LineOptionHelp(std::string_view name, std::string_view argument) {
  constexpr std::size_t kTextColumn = 26;
  constexpr std::size_t kWidth = 80;
  // "none, odd or even"
  const std::vector<std::string> values = send::LineOptionValues(name);
  std::string text;
  for (std::size_t i = 0; i < values.size(); ++i)
    text += (i == 0 ? "" : i + 1 == values.size() ? LocalizedText("Help", " or ") : ", ") + values[i];
  text += FilledText(LocalizedText("Help", " (default %s)"), {send::LineOptionStart(name)});
  std::string lead = "      --" + std::string(name) + " " + std::string(argument);
  lead.resize(kTextColumn, ' ');
  std::string help;
  std::size_t from = 0;
  while (from < text.size()) {
    std::size_t end = text.size();
    if (end - from > kWidth - kTextColumn) end = text.rfind(' ', from + kWidth - kTextColumn);
    help += lead + text.substr(from, end - from) + "\n";
    lead.assign(kTextColumn, ' ');
    from = end + 1;
  }
  return help;
}

}  // namespace

// Each paragraph and each option is one text to translate, laid out as it
// is printed: the options' texts start in column 27, and no line is longer
// than 80 columns, in every language.
std::string Usage(std::string_view self) {
  const std::string s(self);
  return FilledText(LocalizedText("Help",
                                  "Usage: %s [OPTION]... DEVICE FILE\n"
                                  "       %s --list\n"
                                  "       %s --history\n"
                                  "       %s [OPTION]... --watch FOLDER DEVICE\n"
                                  "       %s --watch-config FILE\n"
                                  "       %s --info [--speed MM/S] [--gpgl-step STEP] FILE\n"),
                    {s, s, s, s, s, s}) +
         LocalizedText("Help",
                       "Send FILE (or standard input, when FILE is -) unchanged to a cutting plotter on a\n"
                       "serial port, USB or the network (raw TCP).\n") +
         "\n" +
         LocalizedText("Help",
                       "  -l, --list              list the serial ports and cutters (with the network\n"
                       "                          cutters that announce themselves): the name to give\n"
                       "                          as DEVICE, the kind and the label\n") +
         LocalizedText("Help",
                       "      --history           list the jobs sent from the window and with this\n"
                       "                          program, newest first (one tab-separated line each)\n") +
         LineOptionHelp("baud", "N") + LineOptionHelp("parity", "P") + LineOptionHelp("data-bits", "N") +
         LineOptionHelp("stop-bits", "N") + LineOptionHelp("handshake", "H") +
         LocalizedText("Help",
                       "      --watch             send every job saved into FOLDER, one at a time, and\n"
                       "                          move it into FOLDER/sent or FOLDER/failed\n") +
         LocalizedText("Help",
                       "      --watch-config FILE the same, with FOLDER, TARGET and the line options\n"
                       "                          read from FILE\n") +
         LocalizedText("Help",
                       "      --after-failure A   when a job failed after bytes went: stop or continue\n"
                       "                          (default stop)\n") +
         LocalizedText("Help",
                       "      --settle SECONDS    how long a job must stay unchanged, once closed,\n"
                       "                          before it is sent (default 2)\n") +
         LocalizedText("Help",
                       "  -f, --force             send a file that is plainly no cutter job (a PDF,\n"
                       "                          SVG, picture or office document) all the same\n") +
         LocalizedText("Help",
                       "      --info              tell what FILE holds: its language, size, cut length,\n"
                       "                          pen-up travel, paths and a rough cut time; send nothing\n") +
         LocalizedText("Help", "      --speed MM/S        the speed for --info's cut time (default 100)\n") +
         LocalizedText("Help",
                       "      --gpgl-step STEP    GP-GL's unit for --info: graphtec (0.1 mm, the default),\n"
                       "                          silhouette (0.05 mm) or a size in mm\n") +
         LocalizedText("Help", "  -q, --quiet             no progress bar; with --watch, no log lines\n") +
         LocalizedText("Help", "  -h, --help              show this help\n") +
         LocalizedText("Help", "  -V, --version           show the version\n") + "\n" +
         LocalizedText("Help",
                       "DEVICE is a name from --list (ttyUSB0, usb:1-2), a serial port's device node,\n"
                       "a plotfeed: device URI, or a network cutter as socket://HOST[:PORT] (port 9100\n"
                       "unless given; an IPv6 address in brackets; ?timeout=SECONDS: how long the\n"
                       "cutter may take nothing before the job fails, default 300). The line options\n"
                       "apply to serial ports only.\n") +
         "\n" + LocalizedText("Help", "A file that is plainly no cutter job is not sent without --force.\n") + "\n" +
         LocalizedText("Help",
                       "Exit status: 0 when the whole job was sent, 1 when it could not be sent,\n"
                       "2 for a wrong command line, 130 or 143 when stopped by SIGINT, or by SIGTERM\n"
                       "or SIGHUP. With --info: 0 when the job was understood, 1 when not.\n"
                       "Every job is added to the job history, $XDG_STATE_HOME/plotfeed/history.jsonl\n"
                       "(~/.local/state/plotfeed/history.jsonl by default), one JSON line a job.\n"
                       "A watch ends with 0 when a signal stops it between jobs, 130 or 143 when it\n"
                       "stopped a job, 1 when a job failed or the folder cannot be used.\n");
}

}  // namespace sender
