// SPDX-License-Identifier: GPL-3.0-or-later
#include "SendLoop.h"

#include "CSerialMacOSX.h"
#include "CUSBMacOSX.h"
#include "USBTransferRule.h"
#include "CoreFoundation.h"

#include <poll.h>

#include <cerrno>
#include <cstring>

namespace send {
namespace {

constexpr size_t kSerialChunkSize = 4096;
// How long one wait lasts before the loop looks at the cancel request again.
// A signal ends a poll() at once; the run loop's wait it does not end.
constexpr int kWaitSliceMs = 20;
constexpr CFTimeInterval kWaitSlice = kWaitSliceMs / 1000.0;

bool Cancelled(const SendHooks& hooks) { return hooks.cancelled && hooks.cancelled(); }

void Report(const SendHooks& hooks, std::uint64_t sent) {
  if (hooks.progress) hooks.progress(sent);
}

void NoteWaiting(const SendHooks& hooks) {
  if (hooks.waiting) hooks.waiting();
}

// Waits until the port's output queue has room, the slice has passed or a
// signal came.
void WaitForRoom(int fd) {
  pollfd ready{fd, POLLOUT, 0};
  poll(&ready, 1, kWaitSliceMs);
}

// The outcome once the device is closed: a cancel wins, then the failure
// that ended the job (its stage already set, its code `result`), then the
// close's own.
void Conclude(SendOutcome& outcome, bool cancelled, SInt32 result, SInt32 closed) {
  if (cancelled) {
    outcome.stage = SendOutcome::Stage::kCancelled;
    outcome.code = 0;
  } else if (outcome.stage != SendOutcome::Stage::kDone) {
    outcome.code = result;
  } else if (closed != noErr) {
    outcome.stage = SendOutcome::Stage::kClose;
    outcome.code = closed;
  }
}

// The cutter's half of the loop. A ring of staging buffers: up to
// kStagedChunks chunks are read ahead while the write from another buffer is
// in flight, and a buffer is never touched while its write is. When a
// completion finds a chunk staged, it starts that write at once from inside
// the completion: libusb reaps once more before it returns from its turn,
// and the cutter need not wait for that; a cutter that answers at once gets
// the staged chunks one after another within the same turn. Still at most
// one write is in flight.
constexpr int kStagedChunks = 8;

class CutterFeed {
 public:
  CutterFeed(CUSBMacOSX& connection, JobInput& job, const SendHooks& hooks)
      : connection_(connection), job_(job), hooks_(hooks) {
    connection_.afterWriteCompletion = &CutterFeed::WriteCompleted;
    connection_.afterWriteRefCon = this;
  }

  // Sends the job until it has all gone, a write or read failed or a cancel
  // came; sets the outcome's stage and count and returns the failure's code.
  SInt32 Run(SendOutcome& outcome) {
    const std::function<bool()> cancel = [this] { return Cancelled(hooks_); };
    std::uint64_t reported = 0;
    bool atEnd = false;
    bool changed = false;
    SInt32 readError = 0;
    for (;;) {
      if (sent_ != reported) Report(hooks_, reported = sent_);
      outcome.sent = sent_;
      if (Cancelled(hooks_)) {
        outcome.stage = SendOutcome::Stage::kCancelled;
        return noErr;
      }
      if (writeError_ != noErr) {
        outcome.stage = SendOutcome::Stage::kWrite;
        return writeError_;
      }
      if (!connection_.writePending) {
        if (IOReturn status = connection_.LastWriteStatus(); status != kIOReturnSuccess) {
          outcome.stage = SendOutcome::Stage::kWrite;
          return status;
        }
        if (staged_ > 0) {
          StartStaged();
          continue;
        }
        if (atEnd) return noErr;
        if (changed) {
          outcome.stage = SendOutcome::Stage::kChanged;
          return noErr;
        }
        if (readError != 0) {
          outcome.stage = SendOutcome::Stage::kRead;
          return readError;
        }
      }
      if (staged_ < kStagedChunks && !atEnd && !changed && readError == 0) {
        const int slot = (next_ + staged_) % kBuffers;
        bool endOfCopy = false;
        const long got = job_.ReadChunk(buffers_[slot], kUSBChunkSize, cancel, endOfCopy);
        if (got > 0) {
          lengths_[slot] = size_t(got);
          ++staged_;
        } else if (got == 0) {
          atEnd = true;
        } else if (got == JobInput::kFileChanged) {
          changed = true;
        } else {
          readError = SInt32(-got);
        }
        continue;
      }
      // A write is in flight and nothing more can be staged: wait for its
      // completion, which may start the staged chunks itself.
      NoteWaiting(hooks_);
      CFRunLoopRunInMode(kCFRunLoopDefaultMode, kWaitSlice, true);
    }
  }

 private:
  static constexpr int kBuffers = kStagedChunks + 1;

  static void WriteCompleted(void* refCon) {
    auto* feed = static_cast<CutterFeed*>(refCon);
    // A failed write is the loop's to report; nothing more is started.
    if (feed->connection_.LastWriteStatus() != kIOReturnSuccess) return;
    feed->sent_ += feed->inFlightLength_;
    feed->inFlightLength_ = 0;
    if (feed->staged_ > 0 && !Cancelled(feed->hooks_)) feed->StartStaged();
  }

  // Writes the oldest staged chunk, as the cutters' rule asks: one shorter
  // than a whole one (the end of a copy) filled with zeros.
  void StartStaged() {
    const int buffer = next_;
    const size_t length = lengths_[buffer];
    next_ = (next_ + 1) % kBuffers;
    --staged_;
    UInt32 count = FillUSBChunk(buffers_[buffer], UInt32(length));
    const SInt32 result = connection_.WriteBytes(buffers_[buffer], &count);
    if (result != noErr) {
      writeError_ = result;
      return;
    }
    inFlightLength_ = length;
  }

  CUSBMacOSX& connection_;
  JobInput& job_;
  const SendHooks& hooks_;
  unsigned char buffers_[kBuffers][kUSBChunkSize] = {};
  size_t lengths_[kBuffers] = {};
  size_t inFlightLength_ = 0;  // of the write in flight
  int next_ = 0;               // the oldest staged chunk's buffer
  int staged_ = 0;             // chunks staged, from next_ on
  std::uint64_t sent_ = 0;     // bytes of the job whose writes completed
  SInt32 writeError_ = noErr;
};

}  // namespace

SendOutcome SendToSerialPort(const SerialPortNameRecord& port, const SerialPortInfoRecord& line, JobInput& job,
                             const SendHooks& hooks) {
  SendOutcome outcome;
  CSerialMacOSX connection(&line, &port, hooks.serialClose);
  SInt32 result = connection.OpenSerialComm();
  if (result != noErr) {
    connection.CloseSerialComm();
    outcome.stage = SendOutcome::Stage::kOpen;
    outcome.code = result;
    return outcome;
  }
  if (hooks.opened) hooks.opened();

  static unsigned char buffer[kSerialChunkSize];
  bool cancelled = false;
  std::function<bool()> cancel = [&] { return Cancelled(hooks); };
  while (result == noErr && !cancelled) {
    bool endOfCopy = false;
    const long got = job.ReadChunk(buffer, sizeof buffer, cancel, endOfCopy);
    if (got == JobInput::kFileChanged) {
      outcome.stage = SendOutcome::Stage::kChanged;
      break;
    }
    if (got < 0) {
      outcome.stage = SendOutcome::Stage::kRead;
      result = SInt32(-got);
      break;
    }
    size_t offset = 0;
    while (offset < size_t(got)) {
      if (Cancelled(hooks)) {
        cancelled = true;
        break;
      }
      unsigned long count = size_t(got) - offset;
      result = connection.WriteBytes(buffer + offset, &count);
      if (result != noErr) {
        outcome.stage = SendOutcome::Stage::kWrite;
        break;
      }
      offset += count;
      outcome.sent += count;
      if (count > 0) {
        Report(hooks, outcome.sent);
      } else {
        NoteWaiting(hooks);
        WaitForRoom(connection.FileDescriptor());
      }
    }
    if (Cancelled(hooks)) cancelled = true;
    if (got == 0) break;
  }

  if (cancelled) connection.FlushSerialComm();
  const SInt32 closed = connection.CloseSerialComm();
  Conclude(outcome, cancelled || Cancelled(hooks), result, closed);
  return outcome;
}

SendOutcome SendToCutter(const USBDeviceInfoRecord& cutter, JobInput& job, const SendHooks& hooks) {
  SendOutcome outcome;
  CUSBMacOSX connection(cutter, hooks.usbOpen);
  if (connection.OpenUSBComm() != kIOReturnSuccess) {
    // Why it failed (in use, no permission, gone) rather than the open's
    // one answer for every failure.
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

  CutterFeed feed(connection, job, hooks);
  const SInt32 result = feed.Run(outcome);
  const bool cancelled = outcome.stage == SendOutcome::Stage::kCancelled || Cancelled(hooks);

  // The close cancels a write still in flight and waits until it is reaped;
  // that completion is dropped, and no other may reach the feed after this.
  connection.afterWriteCompletion = nullptr;
  const IOReturn closed = connection.CloseUSBComm();
  Conclude(outcome, cancelled, result, closed);
  return outcome;
}

}  // namespace send
