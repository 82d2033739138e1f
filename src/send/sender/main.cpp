// SPDX-License-Identifier: GPL-3.0-or-later
// plotfeed-send: sends a job file unchanged to a cutter from the command
// line, on the same serial and USB code as the window.
#include "CUSBMacOSX.h"

#include "LocalizedText.h"
#include "CancelSignals.h"
#include "CoreFoundation.h"
#include "DeviceCatalog.h"
#include "FailureText.h"
#include "TextWidth.h"
#include "Files.h"
#include "JobCheck.h"
#include "JobInfo.h"
#include "JobInput.h"
#include "LaunchServices.h"
#include "LineSettings.h"
#include "NetworkCatalog.h"
#include "NetworkSend.h"
#include "ProgressBar.h"
#include "SendFailure.h"
#include "SendLoop.h"
#include "SenderHistory.h"
#include "SenderOptions.h"
#include "ShownText.h"
#include "StandardDescriptors.h"
#include "Watcher.h"
#include "QuotedName.h"

#include <fcntl.h>
#include <clocale>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using sender::Quoted;

// Carries one transfer from the command line to the exit status: parse, catch signals, find the
// device, settle its line settings, open the input, send, report. A failed step ends the program
// through a helper that prints to stderr and returns the status, so standard output carries only
// the help, the version or the device list. A wrong command line gives 2; a missing device, an
// unreadable file or a failed transfer gives 1.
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

// The kind column's word, in the user's language.
const char* KindWord(send::CatalogEntry::Kind kind) {
  switch (kind) {
    case send::CatalogEntry::Kind::kSerial:
      return LocalizedText("DeviceList", "serial");
    case send::CatalogEntry::Kind::kUsb:
      return LocalizedText("DeviceList", "usb");
    case send::CatalogEntry::Kind::kNetwork:
      break;
  }
  return LocalizedText("DeviceList", "net");
}

// The network cutters after the attached devices: those that announce
// themselves while the Avahi daemon runs. The kind column is as wide as its
// longest word (six columns at least, as in English).
int ListDevices() {
  std::vector<send::CatalogEntry> entries = send::DiscoverDevices();
  for (send::CatalogEntry& entry : send::DiscoverNetworkCutters([] { return send::CancelRequested(); }))
    entries.push_back(std::move(entry));
  std::size_t kindWidth = 6;
  for (const auto kind :
       {send::CatalogEntry::Kind::kSerial, send::CatalogEntry::Kind::kUsb, send::CatalogEntry::Kind::kNetwork})
    kindWidth = std::max(kindWidth, send::TextWidth(KindWord(kind)));
  for (const send::CatalogEntry& entry : entries) {
    const std::string kind = KindWord(entry.kind);
    std::printf("%-16s %s %s\n", entry.name.c_str(),
                (kind + std::string(kindWidth - send::TextWidth(kind), ' ')).c_str(), entry.label.c_str());
  }
  return kExitSent;
}

// "stopped by SIGINT", and the status: a hang-up ends the run as SIGTERM
// does.
int StoppedBySignal(const std::string& after) {
  const int signalNumber = send::CancelSignal();
  const char* name = signalNumber == SIGINT ? "SIGINT" : signalNumber == SIGHUP ? "SIGHUP" : "SIGTERM";
  std::cerr << sSelf << LocalizedText("Sender", ": stopped by ") << name << after << "\n";
  return 128 + (signalNumber == SIGINT ? SIGINT : SIGTERM);
}

int Cancelled(std::uint64_t sent, const char* atMost = "") {
  return StoppedBySignal("; " + std::string(atMost) + sender::FormatBytes(sent) +
                         LocalizedText("Sender", " of the job had been sent"));
}

// The window's note for a file with no byte in it, with the window's name
// for the file: its display name.
void NoteEmptyJob(const std::string& path) {
  std::string name = LocalizedText("Sender", "The file");
  FSRef ref;
  CFStringRef display = nullptr;
  if (path == "-") {
    name = LocalizedText("Sender", "Standard input");
  } else if (FSPathMakeRef(reinterpret_cast<const UInt8*>(path.c_str()), &ref, nullptr) == noErr &&
             LSCopyDisplayNameForRef(&ref, &display) == noErr && display != nullptr) {
    std::vector<char> text(path.size() * 3 + 16);
    if (CFStringGetCString(display, text.data(), CFIndex(text.size()), kCFStringEncodingUTF8))
      name = LocalizedText("Sender", "File ") + Quoted(text.data());
  }
  if (display != nullptr) CFRelease(display);
  std::cerr << sSelf << ": " << name << LocalizedText("Sender", " is empty: nothing was sent.") << "\n";
}

// Opens the job's file. A FIFO's plain open would wait for a writer where
// a signal need not end the wait; it is opened at once instead, and the wait
// for its writer's first bytes (or close) is a poll that a signal ends.
// Returns the descriptor, or -1 with errno; a cancel ends the wait.
int OpenJobFile(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return -1;
  struct stat info {};
  if (fstat(fd, &info) == 0 && S_ISFIFO(info.st_mode)) {
    pollfd writer{fd, POLLIN, 0};
    while (!send::CancelRequested()) {
      const int ready = poll(&writer, 1, 100);
      if (ready > 0 || (ready < 0 && errno != EINTR)) break;
    }
  }
  const int flags = fcntl(fd, F_GETFL);
  if (flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    const int error = errno;
    close(fd);
    errno = error;
    return -1;
  }
  return fd;
}

// The job to read and how messages name it: standard input for "-", else
// the file, opened. When there is none to read, or a signal came while it
// opened, `exit` is the status the run ends with, its reason told.
struct JobToRead {
  int fd = -1;
  std::string name;
  std::optional<int> exit;
};

JobToRead OpenJob(const std::string& file, const send::MissingDescriptors& missing,
                  const std::function<int()>& stopped) {
  JobToRead job;
  job.name = file == "-" ? std::string(LocalizedText("Sender", "Standard input"))
                         : LocalizedText("Sender", "File ") + Quoted(ShownText(file));
  if (file == "-") {
    job.fd = STDIN_FILENO;
    if (missing.input) job.exit = Failure(LocalizedText("Sender", "standard input is closed: there is no job to read"));
    return job;
  }
  job.fd = OpenJobFile(file);
  if (send::CancelRequested()) {
    if (job.fd >= 0) close(job.fd);
    job.fd = -1;
    job.exit = stopped();
  } else if (job.fd < 0) {
    Str255 text;
    DescribeSendFailure(errno, job.name.c_str(), text, kSendFailureFile);
    job.exit = Failure(std::string(reinterpret_cast<const char*>(text + 1), text[0]));
  }
  return job;
}

// The job in the history, which the window's History lists too. A history
// that cannot be written is said, and changes nothing else.
void RecordJob(const std::string& file, const send::JobInput& job, const send::SendOutcome& outcome,
               const std::string& where, const std::string& jobName, double seconds) {
  sender::SenderJob record;
  record.program = "plotfeed-send";
  record.path = file;
  record.file = file == "-" ? "Standard input" : file.substr(file.rfind('/') + 1);
  record.size = job.Total().value_or(outcome.sent);
  record.where = where;
  record.sent = outcome.sent;
  record.seconds = seconds;
  switch (outcome.stage) {
    case send::SendOutcome::Stage::kDone:
      record.outcome = outcome.sent == 0 ? "empty" : "sent";
      break;
    case send::SendOutcome::Stage::kCancelled:
      record.outcome = "stopped";
      break;
    default:
      record.outcome = "failed";
      record.reason = send::DescribeOutcome(outcome, where, jobName);
      break;
  }
  std::string error;
  if (!sender::RecordInHistory(record, error))
    std::cerr << sSelf << LocalizedText("Sender", ": the job history was not written: ") << error << "\n";
}

// --info: what the job holds, on standard output; why it is not understood
// on standard error.
int ShowJobInfo(const sender::SenderOptions& options, const send::MissingDescriptors& missing) {
  const JobToRead opened = OpenJob(options.file, missing, [] { return StoppedBySignal(""); });
  if (opened.exit) return *opened.exit;
  const int fd = opened.fd;
  const sender::JobInfo info =
      sender::ReadJobInfo(fd, opened.name, {options.speed, options.gpglStepMm}, [] { return send::CancelRequested(); });
  if (fd != STDIN_FILENO) close(fd);
  if (send::CancelRequested()) return StoppedBySignal("");
  if (!info.understood) return Failure(info.text);
  std::cout << info.text;
  return kExitSent;
}

int Send(int argc, char** argv, const send::MissingDescriptors& missing) {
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
  if (options.list) return ListDevices();
  if (options.history) {
    sender::PrintHistory(std::cout);
    return kExitSent;
  }
  if (options.info) return ShowJobInfo(options, missing);
  if (options.watch || !options.watchConfig.empty()) return sender::RunWatch(options);

  // A network cutter is not looked for among the attached devices.
  std::vector<send::CatalogEntry> devices;
  const send::CatalogEntry* device = nullptr;
  std::optional<send::CatalogEntry> networkCutter;
  SerialPortInfoRecord line = send::kDefaultLineSettings;
  std::string sharedNumber;  // why a URI's serial number names no cutter
  if (send::IsDeviceUri(options.device)) {
    std::string error;
    const auto address = send::ParseDeviceUri(options.device, error);
    if (!address) return UsageError(error);
    if (address->hasLineSettings) line = address->line;
    if (address->kind == send::DeviceAddress::Kind::kNetwork) {
      device = &networkCutter.emplace(send::NetworkEntry(*address));
    } else {
      devices = send::DiscoverDevices();
      device = send::FindByAddress(devices, *address);
      if (!device) sharedNumber = send::SharedSerialNumberReason(devices, *address);
    }
  } else {
    devices = send::DiscoverDevices();
    device = send::FindByName(devices, options.device);
  }
  if (!sharedNumber.empty()) return Failure(sharedNumber);
  if (!device)
    return Failure(LocalizedText("Sender", "no serial port or cutter ") + Quoted(ShownText(options.device)) +
                   LocalizedText("Sender", " is attached (see ") + sSelf + " --list)");
  if (device->kind != send::CatalogEntry::Kind::kSerial && !options.line.empty())
    return UsageError("--" + options.line.front().first +
                      LocalizedText("Sender", ": line settings apply to serial ports only, and ") + device->name +
                      (device->kind == send::CatalogEntry::Kind::kUsb
                           ? LocalizedText("Sender", " is a USB cutter")
                           : LocalizedText("Sender", " is a network cutter")));
  for (const auto& [name, value] : options.line) {
    std::string error;
    send::SetLineOption(line, name, value, error);  // checked while parsing
  }

  const JobToRead opened = OpenJob(options.file, missing, [] { return Cancelled(0); });
  if (opened.exit) return *opened.exit;
  const int fd = opened.fd;
  const std::string& jobName = opened.name;
  if (options.file != "-") {
    struct stat info {};
    if (fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
      close(fd);
      return Failure(jobName + LocalizedText("Sender", ": this is a folder, not a file."));
    }
  }
  send::JobInput job(fd);
  if (!options.force) {
    // A PDF or a picture chosen by mistake is stopped before its first byte.
    const auto refusal = send::NoCutterJob(
        job, jobName, [] { return send::CancelRequested(); }, LocalizedText);
    if (send::CancelRequested()) {
      if (fd != STDIN_FILENO) close(fd);
      return Cancelled(0);
    }
    if (refusal) {
      if (fd != STDIN_FILENO) close(fd);
      return Failure(*refusal + LocalizedText("Sender", " Nothing was sent; --force sends it all the same."));
    }
  }

  std::unique_ptr<sender::ProgressBar> bar;
  if (!options.quiet && isatty(STDERR_FILENO)) bar = std::make_unique<sender::ProgressBar>(stderr, job.Total());
  send::SendHooks hooks;
  hooks.cancelled = [] { return send::CancelRequested(); };
  // A busy cutter is tried again after a wait that a cancel ends.
  hooks.usbOpen = &send::kUSBOpenUntilCancelled;
  if (bar) hooks.progress = [&](std::uint64_t sent) { bar->Update(sent); };

  if (send::CancelRequested()) return Cancelled(0);
  const auto started = std::chrono::steady_clock::now();
  const send::SendOutcome outcome = send::SendToDevice(*device, line, job, hooks);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  if (fd != STDIN_FILENO) close(fd);
  if (bar && outcome.stage != send::SendOutcome::Stage::kOpen) bar->Finish(outcome.sent);
  RecordJob(options.file, job, outcome, device->Where(), jobName, seconds);

  switch (outcome.stage) {
    case send::SendOutcome::Stage::kDone:
      if (outcome.sent == 0) NoteEmptyJob(options.file);
      return kExitSent;
    case send::SendOutcome::Stage::kCancelled:
      return Cancelled(outcome.sent, send::AtMost(outcome));
    default:
      return Failure(send::DescribeOutcome(outcome, device->Where(), jobName));
  }
}

// As the core utilities do: what could not be written to standard output
// (a full disk, a closed pipe) makes the run a failure, with the reason.
int CloseStandardOutput(int status) {
  errno = 0;
  std::cout.flush();
  bool failed = !std::cout.good();
  failed = std::fflush(stdout) != 0 || failed || std::ferror(stdout) != 0;
  int error = errno;
  // The close is where a write that was put off fails; the stream has
  // nothing left to write after the flush.
  if (close(STDOUT_FILENO) != 0 && !failed) {
    failed = true;
    error = errno;
  }
  if (!failed) return status;
  std::cerr << sSelf << LocalizedText("Sender", ": write error");
  if (error != 0) std::cerr << ": " << std::strerror(error);
  std::cerr << "\n";
  return kExitNotSent;
}

}  // namespace

int main(int argc, char** argv) {
  // Before anything is opened: a device or a job file must not become
  // standard input, output or error.
  const send::MissingDescriptors missing = send::OpenStandardDescriptors();
  // The C library's own texts (strerror) in the user's language too, in
  // the locale's characters; numbers keep the C locale's form.
  std::setlocale(LC_MESSAGES, "");
  std::setlocale(LC_CTYPE, "");
  const int status = Send(argc, argv, missing);
  return CloseStandardOutput(status);
}
