// SPDX-License-Identifier: GPL-3.0-or-later
// plotfeed-printer: every attached cutter as an IPP Everywhere printer.
//   plotfeed-printer --port PORT --state DIR      serves in the foreground
//   plotfeed-printer add NAME DEVICE [options]    adds a serial port or a network cutter
//   plotfeed-printer change NAME [options]        changes a serial port's line settings
#include "AddedDevices.h"
#include "LocalizedText.h"
#include "PrinterOptions.h"
#include "Server.h"
#include "StandardDescriptors.h"

#include <clocale>
#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#ifndef PLOTFEED_VERSION
#define PLOTFEED_VERSION "0"
#endif

int main(int argc, char** argv) {
  send::OpenStandardDescriptors();
  // The C library's own texts (strerror) in the program's language too, in
  // the locale's characters; numbers keep the C locale's form.
  std::setlocale(LC_MESSAGES, "");
  std::setlocale(LC_CTYPE, "");
  std::signal(SIGPIPE, SIG_IGN);
  const std::vector<std::string> args(argv + 1, argv + argc);
  const printer::ParsedPrinterOptions parsed = printer::ParsePrinterOptions(args);
  if (!parsed.options) {
    std::fprintf(stderr, "plotfeed-printer: %s\n%s", parsed.error.c_str(),
                 printer::PrinterUsage("plotfeed-printer").c_str());
    return 2;
  }
  printer::PrinterOptions options = *parsed.options;
  if (options.help) {
    std::fputs(printer::PrinterUsage("plotfeed-printer").c_str(), stdout);
    return 0;
  }
  if (options.version) {
    std::printf("plotfeed-printer %s\n", PLOTFEED_VERSION);
    return 0;
  }
  if (options.stateDir.empty()) options.stateDir = printer::DefaultStateDir();
  if (options.add) {
    std::string error;
    const auto device =
        printer::ResolveAddedDevice(options.addName, options.addDevice, options.line, options.hasLineOptions, error);
    if (!device) {
      std::fprintf(stderr, "plotfeed-printer: %s\n", error.c_str());
      return 1;
    }
    if (const std::string why = printer::PrepareStateDir(options.stateDir); !why.empty()) {
      std::fprintf(stderr, "plotfeed-printer: %s\n", why.c_str());
      return 1;
    }
    if (!printer::AppendAddedDevice(options.stateDir, *device, error)) {
      std::fprintf(stderr, "plotfeed-printer: %s\n", error.c_str());
      return 1;
    }
    std::printf("added %s %s\n", device->name.c_str(), device->uri.c_str());
    return 0;
  }
  if (options.change) {
    std::string error;
    const auto added = printer::FindAddedDevice(options.stateDir, options.addName);
    const auto uri = added ? printer::ChangedLineUri(added->uri, options.lineOptions, error) : std::nullopt;
    if (!added) error = LocalizedText("PrinterCommand", "no serial port was added as '") + options.addName + "'";
    if (!uri || !printer::ChangeAddedDevice(options.stateDir, options.addName, *uri, error)) {
      std::fprintf(stderr, "plotfeed-printer: %s\n", error.c_str());
      return 1;
    }
    std::printf("changed %s %s\n", options.addName.c_str(), uri->c_str());
    return 0;
  }
  return printer::RunServer(options);
}
