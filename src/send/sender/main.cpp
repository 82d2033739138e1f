// SPDX-License-Identifier: GPL-3.0-or-later
// plotfeed-send: sends a job file unchanged to a cutter from the command
// line, on the same serial and USB code as the window.
#include "CUSBMacOSX.h"
#include "CancelSignals.h"
#include "DeviceCatalog.h"
#include "FailureText.h"
#include "JobInput.h"
#include "LineSettings.h"
#include "ProgressBar.h"
#include "SendFailure.h"
#include "SendLoop.h"
#include "SenderOptions.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kExitSent = 0;
constexpr int kExitNotSent = 1;
constexpr int kExitUsage = 2;

const char* sSelf = "plotfeed-send";

int UsageError(const std::string& error) {
  std::cerr << sSelf << ": " << error << "\n\n" << sender::Usage(sSelf);
  return kExitUsage;
}

int Failure(const std::string& text) {
  std::cerr << sSelf << ": " << text << "\n";
  return kExitNotSent;
}

std::string Quoted(const std::string& name) { return "\xE2\x80\x9C" + name + "\xE2\x80\x9D"; }

int ListDevices() {
  for (const send::CatalogEntry& entry : send::DiscoverDevices()) {
    std::printf("%-16s %-6s %s\n", entry.name.c_str(),
                entry.kind == send::CatalogEntry::Kind::kSerial ? "serial" : "usb", entry.label.c_str());
  }
  return kExitSent;
}

int Cancelled(std::uint64_t sent) {
  const int signalNumber = send::CancelSignal();
  std::cerr << sSelf << ": stopped by " << (signalNumber == SIGINT ? "SIGINT" : "SIGTERM") << "; "
            << sender::FormatBytes(sent) << " of the job had been sent\n";
  return 128 + signalNumber;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  const sender::ParsedOptions parsed = sender::ParseSenderOptions(args);
  if (!parsed.options) return UsageError(parsed.error);
  const sender::SenderOptions& options = *parsed.options;
  if (options.help) {
    std::cout << sender::Usage(sSelf);
    return kExitSent;
  }
  if (options.version) {
    std::cout << sSelf << " (Plotfeed) " << PLOTFEED_VERSION << "\n";
    return kExitSent;
  }

  // A closed pipe on stderr must not end the job half-way.
  std::signal(SIGPIPE, SIG_IGN);
  send::InstallCancelSignals();
  // A busy cutter is tried again after a wait that a cancel ends.
  gUSBOpenRetryDelay = &send::DelayUnlessCancelled;
  gUSBOpenCancelled = []() -> Boolean { return send::CancelRequested(); };
  if (options.list) return ListDevices();

  const std::vector<send::CatalogEntry> devices = send::DiscoverDevices();
  const send::CatalogEntry* device = nullptr;
  SerialPortInfoRecord line = send::kDefaultLineSettings;
  if (options.device.rfind(std::string(send::kUriScheme) + ":", 0) == 0) {
    std::string error;
    const auto address = send::ParseDeviceUri(options.device, error);
    if (!address) return UsageError(error);
    if (address->hasLineSettings) line = address->line;
    device = send::FindByAddress(devices, *address);
  } else {
    device = send::FindByName(devices, options.device);
  }
  if (!device)
    return Failure("no serial port or cutter " + Quoted(options.device) + " is attached (see " + sSelf + " --list)");
  if (device->kind == send::CatalogEntry::Kind::kUsb && !options.line.empty())
    return UsageError("--" + options.line.front().first + ": line settings apply to serial ports only, and " +
                      device->name + " is a USB cutter");
  for (const auto& [name, value] : options.line) {
    std::string error;
    send::SetLineOption(line, name, value, error);  // checked while parsing
  }

  int fd = STDIN_FILENO;
  const std::string jobName = options.file == "-" ? "Standard input" : "File " + Quoted(options.file);
  if (options.file != "-") {
    fd = open(options.file.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
      Str255 text;
      DescribeSendFailure(errno, jobName.c_str(), text, kSendFailureFile);
      return Failure(std::string(reinterpret_cast<const char*>(text + 1), text[0]));
    }
    struct stat info {};
    if (fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
      close(fd);
      return Failure(jobName + ": this is a folder, not a file.");
    }
  }
  send::JobInput job(fd);

  std::unique_ptr<sender::ProgressBar> bar;
  if (!options.quiet && isatty(STDERR_FILENO)) bar = std::make_unique<sender::ProgressBar>(stderr, job.Total());
  send::SendHooks hooks;
  hooks.cancelled = [] { return send::CancelRequested(); };
  if (bar) hooks.progress = [&](std::uint64_t sent) { bar->Update(sent); };

  if (send::CancelRequested()) return Cancelled(0);
  const send::SendOutcome outcome = device->kind == send::CatalogEntry::Kind::kSerial
                                        ? send::SendToSerialPort(device->serialRecord, line, job, hooks)
                                        : send::SendToCutter(device->usbRecord, job, hooks);
  if (fd != STDIN_FILENO) close(fd);
  if (bar && outcome.stage != send::SendOutcome::Stage::kOpen) bar->Finish(outcome.sent);

  switch (outcome.stage) {
    case send::SendOutcome::Stage::kDone:
      return kExitSent;
    case send::SendOutcome::Stage::kCancelled:
      return Cancelled(outcome.sent);
    default:
      return Failure(send::DescribeOutcome(outcome, device->Where(), jobName));
  }
}
