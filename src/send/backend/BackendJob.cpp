// SPDX-License-Identifier: GPL-3.0-or-later
#include "BackendJob.h"

#include "BusyNotice.h"
#include "CancelSignals.h"
#include "DeviceCatalog.h"
#include "FailureText.h"
#include "IOReturn.h"
#include "JobCheck.h"
#include "JobInput.h"
#include "LineSettings.h"
#include "LocalizedText.h"
#include "NetworkSend.h"
#include "ShownText.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <functional>

namespace backend {
namespace {

using Clock = std::chrono::steady_clock;

// Runs one queued job from the argument check to the exit status. RunJob validates its arguments
// and the device URI, opens the input, then loops: it looks the device up, tries to send, and
// waits and tries again while the device is absent or its open fails in a passing way. Other
// outcomes end the loop and become a status line and an exit code. Attempts can share one JobInput
// because a failed open leaves the job unread.
constexpr const char* kConnecting = "connecting-to-device";

// A text of the catalogue (in the job's language) with its placeholders
// filled in. The backend never sets LC_NUMERIC: "%.1f" keeps its decimal
// point in every language.
template <typename... Args>
std::string Filled(const char* format, Args... args) {
  const int size = std::snprintf(nullptr, 0, format, args...);
  if (size <= 0) return {};
  std::string text(std::size_t(size), '\0');
  std::snprintf(text.data(), text.size() + 1, format, args...);
  return text;
}

std::string SizeText(std::uint64_t bytes) {
  if (bytes < 10 * 1024) return Filled(LocalizedText("Backend", "%llu bytes"), static_cast<unsigned long long>(bytes));
  return Filled(LocalizedText("Backend", "%.1f KiB"), bytes / 1024.0);
}

// Progress for the server: the share done as an attribute and a line of
// text, at most once a second. A count that came within the second is shown
// once the second has passed, even when the device takes nothing more
// meanwhile (a cutter that holds a write while it cuts).
class ProgressReport {
 public:
  ProgressReport(StatusLines& status, std::optional<std::uint64_t> total) : status_(status), total_(total) {}
  void Update(std::uint64_t sent) {
    sent_ = sent;
    pending_ = true;
    Flush();
  }
  // Shows the count not shown yet when the second has passed, or at once
  // when `last`.
  void Flush(bool last = false) {
    if (!pending_) return;
    const auto now = Clock::now();
    if (!last && reported_ && now - lastReport_ < std::chrono::seconds(1)) return;
    pending_ = false;
    reported_ = true;
    lastReport_ = now;
    if (total_ && *total_ > 0) {
      const int percent = int(sent_ >= *total_ ? 100 : sent_ * 100 / *total_);
      status_.Attribute("job-media-progress", std::to_string(percent));
      status_.Info(Filled(LocalizedText("Backend", "Sent %s of %s (%d%%)"), SizeText(sent_).c_str(),
                          SizeText(*total_).c_str(), percent));
    } else {
      status_.Info(Filled(LocalizedText("Backend", "Sent %s"), SizeText(sent_).c_str()));
    }
  }

 private:
  StatusLines& status_;
  std::optional<std::uint64_t> total_;
  std::uint64_t sent_ = 0;
  bool pending_ = false;
  bool reported_ = false;
  Clock::time_point lastReport_{};
};

// The device a URI names, in words, for the time before it is found:
// "USB cutter 0b75:0302 with serial number RX-100".
std::string WhereFromAddress(const send::DeviceAddress& address) {
  if (address.kind == send::DeviceAddress::Kind::kSerial)
    return Filled(LocalizedText("Backend", "Serial port %s"), address.serialPort.c_str());
  if (address.kind == send::DeviceAddress::Kind::kNetwork) return send::NetworkEntry(address).Where();
  char model[16];
  std::snprintf(model, sizeof model, "%04x:%04x", address.vendor, address.product);
  if (address.usbSerial.empty())
    return Filled(LocalizedText("Backend", "USB cutter %s on USB port %s"), model, address.usbPort.c_str());
  return Filled(LocalizedText("Backend", "USB cutter %s with serial number %s"), model,
                ShownText(address.usbSerial).c_str());
}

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

int ExitStatusAfter(const send::SendOutcome& outcome) {
  using Stage = send::SendOutcome::Stage;
  switch (outcome.stage) {
    case Stage::kDone:
    case Stage::kCancelled:
      return kBackendOk;
    case Stage::kOpen:
      return kBackendFailed;
    case Stage::kRead:
      // Before the first write: nothing reached the device.
      if (outcome.sent == 0) return kBackendFailed;
      break;
    default:
      break;
  }
  return kBackendStop;
}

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
    std::fputs(LocalizedText("Backend", "Usage: plotfeed job-id user title copies options [file]\n"), stderr);
    return kBackendFailed;
  }
  // A queue whose URI can never work stops at once with the reason: no job
  // of it could go anywhere, now or after any wait.
  if (!deviceUri || !*deviceUri) {
    status.Error(LocalizedText("Backend", "No device URI: DEVICE_URI is not set"));
    return kBackendStop;
  }
  std::string error;
  const auto address = send::ParseDeviceUri(deviceUri, error);
  if (!address) {
    status.Error(Filled(LocalizedText("Backend", "Bad device URI: %s"), error.c_str()));
    return kBackendStop;
  }
  const auto copies = ParseCopies(args[3]);
  if (!copies) {
    status.Error(Filled(LocalizedText("Backend", "Bad number of copies \"%s\""), args[3].c_str()));
    return kBackendFailed;
  }

  int fd = STDIN_FILENO;
  if (args.size() == 6) {
    fd = open(args[5].c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
      // Before the text is looked up, which may touch errno.
      const std::string why = std::strerror(errno);
      status.Error(Filled(LocalizedText("Backend", "Cannot open the job's file: %s"), why.c_str()));
      return kBackendFailed;
    }
  }
  send::JobInput job(fd, *copies);
  // A file that is plainly no cutter job (a PDF, a picture) fails before its
  // first byte; no retry or policy would make it a job, so the queue goes on.
  // The job's subject in the sentences the send programs share: "The job
  // is a PDF document, ...".
  const std::string theJob = LocalizedText("Backend", "The job");
  if (const auto refusal = send::NoCutterJob(
          job, theJob, [] { return send::CancelRequested(); }, LocalizedText)) {
    status.Error(*refusal + LocalizedText("Backend", " Nothing was sent."));
    if (fd != STDIN_FILENO) close(fd);
    return kBackendCancel;
  }
  if (*copies > 1 && !job.CanRepeat())
    status.Debug(LocalizedText("Backend", "The job comes on standard input: sending one copy"));

  const bool serial = address->kind == send::DeviceAddress::Kind::kSerial;
  const bool network = address->kind == send::DeviceAddress::Kind::kNetwork;
  const SerialPortInfoRecord line = address->hasLineSettings ? address->line : send::kDefaultLineSettings;
  const auto giveUpAt = Clock::now() + timings.waitForDevice;
  bool waiting = false;
  std::string lastReason;
  const auto showWaiting = [&](const std::string& reason) {
    if (!waiting) status.AddReason(kConnecting);
    waiting = true;
    lastReason = reason;
    status.Info(LocalizedText("Backend", "Waiting for the cutter: ") + reason);
  };
  std::optional<send::SendOutcome> outcome;
  std::string where = WhereFromAddress(*address);
  while (!send::CancelRequested()) {
    // A network cutter is not discovered: its connection says whether it is there.
    const std::vector<send::CatalogEntry> devices =
        network ? std::vector<send::CatalogEntry>{send::NetworkEntry(*address)} : send::DiscoverDevices();
    const send::CatalogEntry* device = network ? &devices.front() : send::FindByAddress(devices, *address);
    if (!device) {
      // A serial number that two attached cutters give names neither: the
      // queue's URI must name one by its port, which no wait mends. The
      // queue stops with the URIs to use; the job stays at its head.
      if (const std::string shared = send::SharedSerialNumberReason(devices, *address); !shared.empty()) {
        if (waiting) status.RemoveReason(kConnecting);
        status.Error(LocalizedText("Backend", "The device URI names no single cutter: ") + shared);
        if (fd != STDIN_FILENO) close(fd);
        return kBackendStop;
      }
      showWaiting(where + LocalizedText("Backend", " is not attached."));
    } else {
      where = device->Where();
      ProgressReport progress(status, job.Total());
      send::SendHooks hooks;
      hooks.cancelled = [] { return send::CancelRequested(); };
      hooks.opened = [&] {
        if (waiting) status.RemoveReason(kConnecting);
        status.Info(LocalizedText("Backend", "Sending the job to ") + device->label);
      };
      hooks.progress = [&](std::uint64_t sent) { progress.Update(sent); };
      hooks.waiting = [&] { progress.Flush(); };
      // A busy cutter is waited for with the reason on show; a cancel ends
      // the wait.
      const USBOpenBehaviour busyOpen = {timings.busyWait, send::kUSBOpenUntilCancelled.cancelled};
      hooks.usbOpen = &busyOpen;
      // The open tries a busy cutter a few times before it gives up: the
      // queue says why from the first busy answer on.
      std::function<void()> busyNotice = [&] { showWaiting(send::DescribeBusyCutter(where, theJob)); };
      const send::BusyNoticeScope notices(busyNotice);
      send::SendOutcome result = send::SendToDevice(*device, line, job, hooks);
      if (result.stage == send::SendOutcome::Stage::kDone) {
        progress.Update(result.sent);
        progress.Flush(true);
      }
      const bool passing = network ? send::IsPassingNetworkFailure(result) : IsPassingOpenFailure(serial, result.code);
      if (result.stage != send::SendOutcome::Stage::kOpen || !passing) {
        outcome = result;
        break;
      }
      showWaiting(send::DescribeOutcome(result, where, theJob));
    }
    if (Clock::now() >= giveUpAt) {
      // An error line: the server keeps it as the queue's message after the
      // job has gone back to wait, where a plain one would be cleared.
      status.Error(Filled(LocalizedText("Backend",
                                        "Still waiting for the cutter: %s The job stays queued and is tried "
                                        "again later."),
                          lastReason.c_str()));
      if (fd != STDIN_FILENO) close(fd);
      return kBackendRetry;
    }
    send::WaitUnlessCancelled(timings.retryInterval);
  }
  if (fd != STDIN_FILENO) close(fd);

  if (send::CancelRequested() || (outcome && outcome->stage == send::SendOutcome::Stage::kCancelled)) {
    // The server cancelled the job (SIGTERM): nothing failed, and the queue
    // goes on with the next job.
    if (waiting) status.RemoveReason(kConnecting);
    status.Info(LocalizedText("Backend", "Job cancelled; the cutter is ready for the next job"));
    return kBackendOk;
  }
  const int exitStatus = ExitStatusAfter(*outcome);
  if (outcome->stage == send::SendOutcome::Stage::kDone) {
    status.Info(Filled(LocalizedText("Backend", "Job sent: %s"), SizeText(outcome->sent).c_str()));
  } else if (outcome->stage == send::SendOutcome::Stage::kOpen) {
    status.Error(send::DescribeOutcome(*outcome, where, theJob));
  } else if (exitStatus == kBackendStop) {
    status.Error(Filled(LocalizedText("Backend",
                                      "The job failed after %s%s: %s The cutter may hold part of it: the "
                                      "queue is stopped until the cutter is cleared and the queue is "
                                      "enabled again."),
                        send::AtMost(*outcome), SizeText(outcome->sent).c_str(),
                        send::DescribeOutcome(*outcome, where, theJob).c_str()));
  } else {
    status.Error(LocalizedText("Backend", "The job failed before any of it was sent: ") +
                 send::DescribeOutcome(*outcome, where, theJob));
  }
  return exitStatus;
}

}  // namespace backend
