// SPDX-License-Identifier: GPL-3.0-or-later
#include "PrinterSend.h"

#include "Discovery.h"

#include "BusyNotice.h"
#include "DeviceCatalog.h"
#include "DeviceUri.h"
#include "FailureText.h"
#include "IOReturn.h"
#include "JobInput.h"
#include "LineSettings.h"
#include "LocalizedText.h"
#include "NetworkSend.h"
#include "SendLoop.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <mutex>
#include <vector>

namespace printer {
namespace {

// The job being sent on this thread: what the busy cutter's retry wait
// tells and asks. Each printer's jobs run on a thread of their own.
thread_local const SendEvents* tCurrentEvents = nullptr;
thread_local std::string tCurrentWhere;

// The job's subject in the send programs' shared sentences; the job's words
// are in the program's own language, as every client reads them.
std::string TheJob() { return LocalizedText("CutterJobs", "The job"); }

bool CancelledNow() { return tCurrentEvents && tCurrentEvents->cancelled && tCurrentEvents->cancelled(); }

// Waits `wait`, in short slices so that a cancel ends it within 50 ms.
void WaitUnlessCancelled(std::chrono::milliseconds wait) {
  const auto until = std::chrono::steady_clock::now() + wait;
  while (!CancelledNow() && std::chrono::steady_clock::now() < until) poll(nullptr, 0, 50);
}

// Between the attempts to open a cutter another program holds: the reason
// is shown from the first refusal on.
void WaitForBusyCutter(UInt32 numTicks, UInt32* finalTicks) {
  if (tCurrentEvents && tCurrentEvents->waiting)
    tCurrentEvents->waiting(true, send::DescribeBusyCutter(tCurrentWhere, TheJob()));
  WaitUnlessCancelled(std::chrono::milliseconds((std::uint64_t(numTicks) * 1000 + 59) / 60));
  if (finalTicks) *finalTicks = 0;
}

const USBOpenBehaviour kBusyOpen = {&WaitForBusyCutter, [] { return Boolean(CancelledNow()); }};

class EventsScope {
 public:
  explicit EventsScope(const SendEvents& events) { tCurrentEvents = &events; }
  ~EventsScope() {
    tCurrentEvents = nullptr;
    tCurrentWhere.clear();
  }
  EventsScope(const EventsScope&) = delete;
  EventsScope& operator=(const EventsScope&) = delete;
};

bool PassingOpenFailure(bool serial, SInt32 code) {
  if (serial) return code == EBUSY || code == ENOENT || code == ENODEV || code == ENXIO || code == EIO;
  return code == kIOReturnExclusiveAccess || code == kIOReturnBusy || code == kIOReturnNoDevice ||
         code == kIOReturnNotAttached || code == kIOReturnNotResponding || code == kIOReturnOffline;
}

bool BusyOpenFailure(bool serial, SInt32 code) {
  return serial ? code == EBUSY : code == kIOReturnExclusiveAccess || code == kIOReturnBusy;
}

std::string Describe(const send::SendOutcome& outcome, const std::string& where) {
  return send::DescribeOutcome(outcome, where, TheJob());
}

// Takes the error number before the text is looked up, which may touch errno.
std::string CannotOpen(int error) {
  const std::string why = std::strerror(error);
  return LocalizedText("CutterJobs", "Cannot open the job's file: ") + why;
}

SendResult Failed(SendResult::Kind kind, std::string message) {
  SendResult result;
  result.kind = kind;
  result.message = std::move(message);
  return result;
}

// The device a URI names, in words, before it is found.
std::string WhereFromAddress(const send::DeviceAddress& address) {
  if (address.kind == send::DeviceAddress::Kind::kSerial)
    return LocalizedText("CutterJobs", "Serial port ") + address.serialPort;
  char model[16];
  std::snprintf(model, sizeof model, "%04x:%04x", address.vendor, address.product);
  return LocalizedText("CutterJobs", "USB cutter ") + std::string(model) +
         (address.usbSerial.empty() ? LocalizedText("CutterJobs", " on USB port ") + address.usbPort
                                    : LocalizedText("CutterJobs", " with serial number ") + address.usbSerial);
}

class OpenFile {
 public:
  explicit OpenFile(const std::string& path) : fd_(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY)) {}
  ~OpenFile() {
    if (fd_ >= 0) close(fd_);
  }
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;
  int fd() const { return fd_; }

 private:
  int fd_;
};

SendResult ResultOf(const send::SendOutcome& outcome, const send::JobInput& job, const std::string& where) {
  using Stage = send::SendOutcome::Stage;
  SendResult result;
  result.sent = outcome.sent;
  result.total = job.Total();
  switch (outcome.stage) {
    case Stage::kDone:
      result.kind = SendResult::Kind::kCompleted;
      break;
    case Stage::kCancelled:
      result.kind = SendResult::Kind::kCancelled;
      result.message = LocalizedText("CutterJobs", "The job was cancelled.");
      break;
    default:
      // What the count says: the send loop counts the bytes the device
      // took; a failed write may still have left part of its chunk in the
      // cutter, so any write at all counts as some sent.
      result.kind = outcome.sent == 0 && (outcome.stage == Stage::kOpen || outcome.stage == Stage::kRead)
                        ? SendResult::Kind::kNothingSent
                        : SendResult::Kind::kPartSent;
      result.message = Describe(outcome, where);
      if (!outcome.reason.empty() && result.message.find(outcome.reason) == std::string::npos)
        result.message += " " + outcome.reason;
      break;
  }
  return result;
}

// The send loop's hooks: a cancel of the job, and its open and progress
// told to whoever watches it. `events` outlives the hooks.
send::SendHooks HooksFor(const SendEvents& events) {
  send::SendHooks hooks;
  hooks.cancelled = [] { return CancelledNow(); };
  hooks.opened = [&events] {
    if (events.opened) events.opened();
  };
  hooks.progress = [&events](std::uint64_t sent) {
    if (events.progress) events.progress(sent);
  };
  return hooks;
}

// A network cutter through the send programs' own medium: one connection
// per job, done when the cutter acknowledged every byte; a cutter that is off
// or not on the network yet is waited for as an absent one.
SendResult SendToNetwork(const send::DeviceAddress& address, send::JobInput& job, const SendEvents& events,
                         int recheckEveryMs) {
  send::NetworkTarget target;
  target.host = address.host;
  target.port = address.port;
  target.timeout = address.timeout;
  const std::string where =
      LocalizedText("CutterJobs", "Network cutter ") + send::NetworkHostPort(address.host, address.port);
  const send::SendHooks hooks = HooksFor(events);
  for (;;) {
    if (CancelledNow())
      return Failed(SendResult::Kind::kCancelled,
                    LocalizedText("CutterJobs", "The job was cancelled before it started."));
    const send::SendOutcome outcome = send::SendToNetworkCutter(target, job, hooks);
    if (!send::IsPassingNetworkFailure(outcome)) return ResultOf(outcome, job, where);
    if (events.waiting)
      events.waiting(
          false,
          where + ": " + (outcome.reason.empty() ? LocalizedText("CutterJobs", "not reachable.") : outcome.reason));
    WaitUnlessCancelled(std::chrono::milliseconds(recheckEveryMs));
  }
}

}  // namespace

SendResult SendJobFile(const std::string& path, const std::string& deviceUri, const SendEvents& events,
                       int recheckEveryMs) {
  std::string error;
  const auto address = send::ParseDeviceUri(deviceUri, error);
  if (!address) return Failed(SendResult::Kind::kNothingSent, LocalizedText("CutterJobs", "Bad device URI: ") + error);
  const OpenFile file(path);
  if (file.fd() < 0) return Failed(SendResult::Kind::kNothingSent, CannotOpen(errno));
  send::JobInput job(file.fd());

  const EventsScope scope(events);
  if (address->kind == send::DeviceAddress::Kind::kNetwork) return SendToNetwork(*address, job, events, recheckEveryMs);
  const bool serial = address->kind == send::DeviceAddress::Kind::kSerial;
  const SerialPortInfoRecord line = address->hasLineSettings ? address->line : send::kDefaultLineSettings;
  tCurrentWhere = WhereFromAddress(*address);
  for (;;) {
    if (CancelledNow())
      return Failed(SendResult::Kind::kCancelled,
                    LocalizedText("CutterJobs", "The job was cancelled before it started."));
    const std::vector<send::CatalogEntry> devices = Discover();
    const send::CatalogEntry* device = send::FindByAddress(devices, *address);
    if (!device) {
      if (events.waiting) events.waiting(false, tCurrentWhere + LocalizedText("CutterJobs", " is not attached."));
      WaitUnlessCancelled(std::chrono::milliseconds(recheckEveryMs));
      continue;
    }
    tCurrentWhere = device->Where();
    send::SendHooks hooks = HooksFor(events);
    hooks.usbOpen = &kBusyOpen;
    const send::SendOutcome outcome = serial ? send::SendToSerialPort(device->serialRecord, line, job, hooks)
                                             : send::SendToCutter(device->usbRecord, job, hooks);
    using Stage = send::SendOutcome::Stage;
    if (outcome.stage == Stage::kOpen && PassingOpenFailure(serial, outcome.code)) {
      // Gone again, or still held: look again after the wait.
      if (events.waiting) events.waiting(BusyOpenFailure(serial, outcome.code), Describe(outcome, tCurrentWhere));
      WaitUnlessCancelled(std::chrono::milliseconds(recheckEveryMs));
      continue;
    }
    return ResultOf(outcome, job, tCurrentWhere);
  }
}

SendResult SendJobFileThrough(const std::string& path, const std::function<long(const void*, std::size_t)>& write,
                              const SendEvents& events, const std::string& where) {
  const OpenFile file(path);
  if (file.fd() < 0) return Failed(SendResult::Kind::kNothingSent, CannotOpen(errno));
  send::JobInput job(file.fd());
  if (events.opened) events.opened();
  SendResult result;
  result.total = job.Total();
  std::vector<unsigned char> buffer(64 * 1024);
  const std::function<bool()> cancelled = [&] { return events.cancelled && events.cancelled(); };
  for (;;) {
    if (cancelled()) {
      result.kind = SendResult::Kind::kCancelled;
      result.message = LocalizedText("CutterJobs", "The job was cancelled.");
      return result;
    }
    bool endOfCopy = false;
    const long got = job.ReadChunk(buffer.data(), buffer.size(), cancelled, endOfCopy);
    if (got == 0) return result;
    if (got < 0) {
      result.kind = result.sent == 0 ? SendResult::Kind::kNothingSent : SendResult::Kind::kPartSent;
      result.message =
          got == send::JobInput::kFileChanged
              ? LocalizedText("CutterJobs", "The job's file changed while it was sent.")
              : LocalizedText("CutterJobs", "The job could not be read: ") + std::string(std::strerror(int(-got)));
      return result;
    }
    std::size_t offset = 0;
    while (offset < std::size_t(got)) {
      const long wrote = write(buffer.data() + offset, std::size_t(got) - offset);
      if (wrote <= 0) {
        result.kind = result.sent == 0 && offset == 0 ? SendResult::Kind::kNothingSent : SendResult::Kind::kPartSent;
        result.message = where + LocalizedText("CutterJobs", ": the connection failed while the job was sent.");
        return result;
      }
      offset += std::size_t(wrote);
      result.sent += std::uint64_t(wrote);
      if (events.progress) events.progress(result.sent);
    }
  }
}

}  // namespace printer
