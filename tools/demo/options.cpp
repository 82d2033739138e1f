// SPDX-License-Identifier: GPL-3.0-or-later
#include "options.h"

namespace demo {

namespace {

// A folder option, "--NAME FOLDER" or "--NAME=FOLDER" (also `shortName`
// FOLDER): whether argv[i] is one, with the folder in `into`, or the
// reason in `error` when its folder is missing.
bool TakeFolder(std::string_view name, std::string_view shortName, int argc, char** argv, int& i, std::string& into,
                std::string& error) {
  const std::string_view arg = argv[i];
  const std::string joined = std::string(name) + "=";
  if (arg == name || (!shortName.empty() && arg == shortName)) {
    if (i + 1 >= argc || argv[i + 1][0] == '\0') {
      error = std::string(arg) + " needs a folder";
      return true;
    }
    into = argv[++i];
    return true;
  }
  if (!arg.starts_with(joined)) return false;
  into = arg.substr(joined.size());
  if (into.empty()) error = std::string(name) + " needs a folder";
  return true;
}

}  // namespace

ParseResult ParseOptions(int argc, char** argv) {
  Options options;
  std::string error;
  int i = 1;
  for (; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--") {
      ++i;
      break;
    }
    if (arg == "-h" || arg == "--help") {
      options.help = true;
    } else if (TakeFolder("--output", "-o", argc, argv, i, options.output, error) ||
               TakeFolder("--settings", "", argc, argv, i, options.settings, error)) {
      if (!error.empty()) return {std::nullopt, error};
    } else if (arg.starts_with("-")) {
      return {std::nullopt, "unknown option " + std::string(arg)};
    } else {
      break;  // the program to run starts here
    }
  }
  for (; i < argc; ++i) options.command.emplace_back(argv[i]);
  return {options, {}};
}

std::string Usage(std::string_view self) {
  std::string text;
  text += "Usage: ";
  text += self;
  text += " [--output FOLDER] [--settings FOLDER] [-- PROGRAM [ARGUMENTS...]]\n";
  text += R"(
Runs Plotfeed against simulated devices, so that it can be tried without a
cutter: a Roland-style cutter (USB printer class, 0x0B75/0x0302), a Summa-style
cutter (USB vendor class, 0x099F/0x0100) and a serial port, ttyUSB0. They show
in Plotfeed's menus like real ones, and take every file sent to them.

When Plotfeed ends, what each device received is saved in the folder, one file
per device, and the folder is printed:
  roland.bin   what the Roland-style cutter received
  summa.bin    what the Summa-style cutter received
  serial.bin   what was sent to the serial port
A USB cutter receives the file followed by zero bytes up to the next multiple
of 32 bytes, as a real one does; the serial port receives the file unchanged.

Options:
  -o, --output FOLDER  save there (made if missing; files in it are replaced).
                       Default: plotfeed-demo-YYYYMMDD-HHMMSS in the current
                       folder.
  --settings FOLDER    keep Plotfeed's settings and state of this run in
                       FOLDER/config and FOLDER/state (made if missing).
                       Default: a folder of its own, removed at the end:
                       the demo neither reads nor changes your settings.
  -h, --help           print this and exit.
  -- PROGRAM ...       run PROGRAM instead of the plotfeed next to this
                       launcher (for tests and debugging).

Plotfeed is started with the environment of the launcher plus what makes it
see the simulated devices (UMOCKDEV_DIR, and umockdev's preload library in
LD_PRELOAD) and its own settings folder (XDG_CONFIG_HOME, XDG_STATE_HOME);
DISPLAY, WAYLAND_DISPLAY and QT_QPA_PLATFORM pass through, so it
opens on the current desktop. Ctrl+C or SIGTERM asks Plotfeed to quit; the
received bytes are saved all the same.

From the source tree: make demo (builds everything, then runs this launcher).
Exit status: Plotfeed's own, 128 + the signal number if a signal ended it,
1 when the devices or the folder could not be made, 2 for a bad command line,
127 when the program could not be started.
)";
  return text;
}

}  // namespace demo
