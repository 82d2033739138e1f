// SPDX-License-Identifier: GPL-3.0-or-later
#include "BackendJob.h"

#include "CancelSignals.h"
#include "DeviceCatalog.h"
#include "FailureText.h"
#include "IOReturn.h"
#include "JobInput.h"
#include "LineSettings.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>

namespace backend {
namespace {

using Clock = std::chrono::steady_clock;

// Runs one queued job from the argument check to the exit status. RunJob validates its arguments
// and the device URI, opens the input, then loops: it looks the device up, tries to send, and
// waits and tries again while the device is absent or its open fails in a passing way. Other
// outcomes end the loop and become a status line and an exit code. Attempts can share one JobInput
// because a failed open leaves the job unread.
constexpr const char* kConnecting = "connecting-to-device";

std::string SizeText(std::uint64_t bytes) {
  char text[32];
  if (bytes < 10 * 1024)
    std::snprintf(text, sizeof text, "%llu bytes", static_cast<unsigned long long>(bytes));
  else
    std::snprintf(text, sizeof text, "%.1f KiB", bytes / 1024.0);
  return text;
}

// Progress for the server: the share done as an attribute and a line of
// text, at most once a second.
class ProgressReport {
 public:
  ProgressReport(StatusLines& status, std::optional<std::uint64_t> total) : status_(status), total_(total) {}
  void Update(std::uint64_t sent, bool last = false) {
    const auto now = Clock::now();
    // The first call passes because nothing has been reported yet, and `last` skips the interval
    // so that the final figure is not swallowed by it.
    if (!last && reported_ && now - lastReport_ < std::chrono::seconds(1)) return;
    reported_ = true;
    lastReport_ = now;
    if (total_ && *total_ > 0) {
      // The division rounds down, so 999 of 1000 bytes shows 99 and 100 appears only when
      // everything has gone. A count above the total is held at 100.
      const int percent = int(sent >= *total_ ? 100 : sent * 100 / *total_);
      status_.Attribute("job-media-progress", std::to_string(percent));
      status_.Info("Sent " + SizeText(sent) + " of " + SizeText(*total_) + " (" + std::to_string(percent) + "%)");
    } else {
      status_.Info("Sent " + SizeText(sent));
    }
  }

 private:
  StatusLines& status_;
  std::optional<std::uint64_t> total_;
  bool reported_ = false;
  Clock::time_point lastReport_{};
};

std::optional<int> ParseCopies(const std::string& text) {
  int copies = 0;
  const char* end = text.data() + text.size();
  auto [stop, error] = std::from_chars(text.data(), end, copies);
  // from_chars takes neither leading blanks nor a plus sign, and the test against `end` refuses
  // trailing text such as "2x". An empty text is a parse error; "0" and "-1" fail the range.
  if (error != std::errc() || stop != end || copies < 1 || copies > 9999) return std::nullopt;
  return copies;
}

}  // namespace

bool IsPassingOpenFailure(bool serial, SInt32 code) {
  // The two kinds of connection report from different sets of codes: errno values for a serial
  // port, IOReturn values for USB. `serial` must therefore match the connection the code came
  // from.
  if (serial) return code == EBUSY || code == ENOENT || code == ENODEV || code == ENXIO || code == EIO;
  return code == kIOReturnExclusiveAccess || code == kIOReturnBusy || code == kIOReturnNoDevice ||
         code == kIOReturnNotAttached || code == kIOReturnNotResponding || code == kIOReturnOffline;
}

int RunJob(const std::vector<std::string>& args, const char* deviceUri, StatusLines& status,
           const JobTimings& timings) {
  if (args.size() < 5 || args.size() > 6) {
    std::fprintf(stderr, "Usage: plotfeed job-id user title copies options [file]\n");
    return kBackendFailed;
  }
  if (!deviceUri || !*deviceUri) {
    status.Error("No device URI: DEVICE_URI is not set");
    return kBackendFailed;
  }
  std::string error;
  const auto address = send::ParseDeviceUri(deviceUri, error);
  if (!address) {
    status.Error(std::string("Bad device URI: ") + error);
    return kBackendFailed;
  }
  const auto copies = ParseCopies(args[3]);
  if (!copies) {
    status.Error("Bad number of copies \"" + args[3] + "\"");
    return kBackendFailed;
  }

  int fd = STDIN_FILENO;
  if (args.size() == 6) {
    // O_NOCTTY keeps a terminal given as the file from becoming the controlling terminal, and
    // O_CLOEXEC keeps the descriptor out of programs started by exec.
    fd = open(args[5].c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
      status.Error("Cannot open the job's file: " + std::string(std::strerror(errno)));
      return kBackendFailed;
    }
  }
  send::JobInput job(fd, *copies);
  if (*copies > 1 && !job.CanRepeat()) status.Debug("The job comes on standard input: sending one copy");

  const bool serial = address->kind == send::DeviceAddress::Kind::kSerial;
  const SerialPortInfoRecord line = address->hasLineSettings ? address->line : send::kDefaultLineSettings;
  // Fixed once, before the first attempt, and on the steady clock, so changes of the system time
  // don't move it. It is checked only after an attempt has failed: a wait of zero still gives the
  // device one try.
  const auto giveUpAt = Clock::now() + timings.waitForDevice;
  bool waiting = false;
  std::optional<send::SendOutcome> outcome;
  std::string where = serial ? "Serial port " + address->serialPort : "USB cutter";
  while (!send::CancelRequested()) {
    // The list is built anew in each round, so a device plugged in while the job waits can be
    // found.
    const std::vector<send::CatalogEntry> devices = send::DiscoverDevices();
    const send::CatalogEntry* device = send::FindByAddress(devices, *address);
    std::string reason;
    if (!device) {
      reason = "not attached";
    } else {
      where = device->Where();
      ProgressReport progress(status, job.Total());
      send::SendHooks hooks;
      hooks.cancelled = [] { return send::CancelRequested(); };
      hooks.opened = [&] {
        if (waiting) status.RemoveReason(kConnecting);
        status.Info("Sending the job to " + device->label);
      };
      hooks.progress = [&](std::uint64_t sent) { progress.Update(sent); };
      send::SendOutcome result = serial ? send::SendToSerialPort(device->serialRecord, line, job, hooks)
                                        : send::SendToCutter(device->usbRecord, job, hooks);
      // Only a finished job gets the forced last report; after a failure or a cancel the bar must
      // not look complete.
      if (result.stage == send::SendOutcome::Stage::kDone) progress.Update(result.sent, true);
      // Only a passing open failure goes round again. Once the device is open, part of the job may
      // have been taken, and another attempt would continue from input already consumed, so those
      // failures are final.
      if (result.stage != send::SendOutcome::Stage::kOpen || !IsPassingOpenFailure(serial, result.code)) {
        outcome = result;
        break;
      }
      reason = send::DescribeOutcome(result, where, "The job");
    }
    // The reason is added on the first wait only; `waiting` also tells the later steps that there
    // is one to remove.
    if (!waiting) status.AddReason(kConnecting);
    waiting = true;
    status.Info("Waiting for the cutter: " + (device ? reason : where + " is " + reason));
    if (Clock::now() >= giveUpAt) {
      status.Info("The cutter is still not ready: the job stays queued and is tried again later");
      // Standard input was not opened here, so it is left open; only the job's own file is closed.
      if (fd != STDIN_FILENO) close(fd);
      return kBackendRetry;
    }
    send::WaitUnlessCancelled(timings.retryInterval);
  }
  if (fd != STDIN_FILENO) close(fd);

  // This has to come before the switch: a cancel can end the loop with `outcome` still empty, and
  // the switch dereferences it.
  if (send::CancelRequested() || (outcome && outcome->stage == send::SendOutcome::Stage::kCancelled)) {
    // The server cancelled the job (SIGTERM): nothing failed, and the queue
    // goes on with the next job.
    if (waiting) status.RemoveReason(kConnecting);
    status.Info("Job cancelled; the cutter is ready for the next job");
    return kBackendOk;
  }
  switch (outcome->stage) {
    case send::SendOutcome::Stage::kDone:
      status.Info("Job sent: " + SizeText(outcome->sent));
      return kBackendOk;
    case send::SendOutcome::Stage::kOpen:
      status.Error(send::DescribeOutcome(*outcome, where, "The job"));
      return kBackendFailed;
    // Read, write and close failures land here. They happen after the open, so the message also
    // says how much had gone.
    default:
      status.Error("The job failed after " + SizeText(outcome->sent) + ": " +
                   send::DescribeOutcome(*outcome, where, "The job"));
      return kBackendFailed;
  }
}

}  // namespace backend
