// SPDX-License-Identifier: GPL-3.0-or-later
#include "SendLoop.h"

#include "CSerialMacOSX.h"
#include "CUSBMacOSX.h"
#include "CoreFoundation.h"
#include "SerialWriter.h"
#include "UsbFeed.h"

#include <poll.h>

#include <cerrno>

namespace send {
namespace {

constexpr transfer::TransferPace kSerialPace{4096, 0};
// Eight chunks read ahead of the write in flight: a cutter that answers at
// once gets them one after another within the same turn of the run loop.
constexpr transfer::TransferPace kUSBPace{256, 8};
// How long one wait lasts before the loop looks at the cancel request again.
// A signal ends a poll() at once; the run loop's wait it does not end.
constexpr int kWaitSliceMs = 20;
constexpr CFTimeInterval kWaitSlice = kWaitSliceMs / 1000.0;

bool Cancelled(const SendHooks& hooks) { return hooks.cancelled && hooks.cancelled(); }

// The job input as the core reads it: a read that waits on a pipe stops on
// the cancel request.
class JobSource final : public transfer::ByteSource {
 public:
  JobSource(JobInput& job, const SendHooks& hooks) : job_(job), cancel_([&hooks] { return Cancelled(hooks); }) {}
  long Read(unsigned char* buffer, size_t size) override {
    bool endOfCopy = false;
    const long got = job_.ReadChunk(buffer, size, cancel_, endOfCopy);
    return got == JobInput::kFileChanged ? kChanged : got;
  }

 private:
  JobInput& job_;
  std::function<bool()> cancel_;
};

// The send programs' hooks: the cancel flag, the progress of what reached
// the device, and waits that a signal (serial) or a slice (USB) ends.
class SendProgramHooks final : public transfer::TransferHooks {
 public:
  explicit SendProgramHooks(const SendHooks& hooks) : hooks_(hooks) {}
  bool Cancelled() override { return send::Cancelled(hooks_); }
  bool Moved(const transfer::TransferCount& count, bool) override {
    if (count.reached != reported_ && hooks_.progress) hooks_.progress(reported_ = count.reached);
    return false;
  }
  bool WaitForDevice(const transfer::DeviceWait& wait) override {
    if (hooks_.waiting) hooks_.waiting();
    if (wait.fd >= 0) {
      pollfd ready{wait.fd, POLLOUT, 0};
      poll(&ready, 1, kWaitSliceMs);
    } else {
      CFRunLoopRunInMode(kCFRunLoopDefaultMode, kWaitSlice, true);
    }
    return false;
  }

 private:
  const SendHooks& hooks_;
  std::uint64_t reported_ = 0;
};

// The outcome once the device is closed: a cancel wins, then the failure
// that ended the transfer, then the close's own.
SendOutcome Conclude(const transfer::TransferResult& result, bool cancelled, SInt32 closed) {
  using End = transfer::TransferResult::End;
  SendOutcome outcome;
  outcome.sent = result.count.reached;
  outcome.sentAtMost = result.reachedAtMost;
  if (cancelled) {
    outcome.stage = SendOutcome::Stage::kCancelled;
    return outcome;
  }
  switch (result.end) {
    case End::kDone:
      if (closed != noErr) {
        outcome.stage = SendOutcome::Stage::kClose;
        outcome.code = closed;
      }
      return outcome;
    case End::kSource:
      outcome.stage = SendOutcome::Stage::kRead;
      break;
    case End::kChanged:
      outcome.stage = SendOutcome::Stage::kChanged;
      break;
    case End::kWrite:
      outcome.stage = SendOutcome::Stage::kWrite;
      break;
    case End::kCancelled:
      outcome.stage = SendOutcome::Stage::kCancelled;
      return outcome;
  }
  outcome.code = result.code;
  return outcome;
}

}  // namespace

SendOutcome SendToSerialPort(const SerialPortNameRecord& port, const SerialPortInfoRecord& line, JobInput& job,
                             const SendHooks& hooks) {
  CSerialMacOSX connection(&line, &port, hooks.serialClose);
  if (const SInt32 result = connection.OpenSerialComm(); result != noErr) {
    connection.CloseSerialComm();
    SendOutcome outcome;
    outcome.stage = SendOutcome::Stage::kOpen;
    outcome.code = result;
    return outcome;
  }
  if (hooks.opened) hooks.opened();

  JobSource source(job, hooks);
  SendProgramHooks programHooks(hooks);
  transfer::TransferResult result = transfer::SerialWriter(connection, source, kSerialPace, programHooks).Run();
  const SInt32 closed = connection.CloseSerialComm();
  transfer::NoteSerialClose(result, closed);
  return Conclude(result, result.end == transfer::TransferResult::End::kCancelled || Cancelled(hooks), closed);
}

SendOutcome SendToCutter(const USBDeviceInfoRecord& cutter, JobInput& job, const SendHooks& hooks) {
  CUSBMacOSX connection(cutter, hooks.usbOpen);
  if (connection.OpenUSBComm() != kIOReturnSuccess) {
    // Why it failed (in use, no permission, gone) rather than the open's
    // one answer for every failure.
    SendOutcome outcome;
    outcome.stage = SendOutcome::Stage::kOpen;
    outcome.code = connection.OpenFailureCause();
    // A cancel while a busy cutter was waited for is a cancel, not "in use".
    if (outcome.code == kIOReturnAborted) {
      outcome.stage = SendOutcome::Stage::kCancelled;
      outcome.code = 0;
    }
    connection.CloseUSBComm();
    return outcome;
  }
  if (hooks.opened) hooks.opened();

  JobSource source(job, hooks);
  SendProgramHooks programHooks(hooks);
  transfer::TransferResult result;
  {
    transfer::UsbFeed feed(connection, source, kUSBPace, programHooks);
    result = feed.Run();
  }
  programHooks.Moved(result.count, false);  // the last completion's bytes
  // The close cancels a write still in flight and waits until it is reaped;
  // the feed is gone, so that completion reaches nothing.
  const IOReturn closed = connection.CloseUSBComm();
  return Conclude(result, result.end == transfer::TransferResult::End::kCancelled || Cancelled(hooks), closed);
}

}  // namespace send
