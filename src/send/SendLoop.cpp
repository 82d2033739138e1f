// SPDX-License-Identifier: GPL-3.0-or-later
#include "SendLoop.h"

#include "CSerialMacOSX.h"
#include "CUSBMacOSX.h"
#include "CoreFoundation.h"

#include <poll.h>

#include <cerrno>
#include <cstring>

namespace send {
namespace {

constexpr size_t kUSBChunkSize = 256;
constexpr size_t kUSBFillQuantum = 32;
constexpr size_t kSerialChunkSize = 4096;
// How long one wait lasts before the loop looks at the cancel request again.
// A signal ends a poll() at once; the run loop's wait it does not end.
constexpr int kWaitSliceMs = 20;
constexpr CFTimeInterval kWaitSlice = kWaitSliceMs / 1000.0;

bool Cancelled(const SendHooks& hooks) { return hooks.cancelled && hooks.cancelled(); }

void Report(const SendHooks& hooks, std::uint64_t sent) {
  if (hooks.progress) hooks.progress(sent);
}

// Waits until the port's output queue has room, the slice has passed or a
// signal came.
void WaitForRoom(int fd) {
  pollfd ready{fd, POLLOUT, 0};
  poll(&ready, 1, kWaitSliceMs);
}

}  // namespace

SendOutcome SendToSerialPort(const SerialPortNameRecord& port, const SerialPortInfoRecord& line, JobInput& job,
                             const SendHooks& hooks) {
  SendOutcome outcome;
  CSerialMacOSX connection(&line, &port);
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
        WaitForRoom(connection.FileDescriptor());
      }
    }
    if (Cancelled(hooks)) cancelled = true;
    if (got == 0) break;
  }

  if (cancelled) connection.FlushSerialComm();
  const SInt32 closed = connection.CloseSerialComm();
  if (cancelled || Cancelled(hooks)) {
    outcome.stage = SendOutcome::Stage::kCancelled;
    outcome.code = 0;
  } else if (result != noErr) {
    outcome.code = result;
  } else if (closed != noErr) {
    outcome.stage = SendOutcome::Stage::kClose;
    outcome.code = closed;
  }
  return outcome;
}

SendOutcome SendToCutter(const USBDeviceInfoRecord& cutter, JobInput& job, const SendHooks& hooks) {
  SendOutcome outcome;
  CUSBMacOSX connection(cutter);
  if (connection.OpenUSBComm() != kIOReturnSuccess) {
    // Why it failed (in use, no permission, gone) rather than the open's
    // one answer for every failure.
    outcome.stage = SendOutcome::Stage::kOpen;
    outcome.code = connection.OpenFailureCause();
    connection.CloseUSBComm();
    return outcome;
  }
  if (hooks.opened) hooks.opened();

  // Two staging buffers: the next chunk is read into one while the write
  // from the other is in flight. A buffer is never touched while its write
  // is in flight.
  static unsigned char buffers[2][kUSBChunkSize];
  int current = 0;
  std::function<bool()> cancel = [&] { return Cancelled(hooks); };
  bool endOfCopy = false;
  long length = job.ReadChunk(buffers[current], kUSBChunkSize, cancel, endOfCopy);
  SInt32 result = noErr;
  bool cancelled = false;
  while (length > 0) {
    // A cancel that came while the chunk was read: it is not written.
    if (Cancelled(hooks)) {
      cancelled = true;
      break;
    }
    size_t fill = 0;
    if (size_t(length) < kUSBChunkSize && size_t(length) % kUSBFillQuantum != 0) {
      fill = kUSBFillQuantum - size_t(length) % kUSBFillQuantum;
      std::memset(buffers[current] + length, 0, fill);
    }
    UInt32 count = UInt32(size_t(length) + fill);
    result = connection.WriteBytes(buffers[current], &count);
    if (result != noErr) {
      outcome.stage = SendOutcome::Stage::kWrite;
      break;
    }
    const int next = 1 - current;
    long nextLength = job.ReadChunk(buffers[next], kUSBChunkSize, cancel, endOfCopy);
    while (connection.writePending && !Cancelled(hooks)) CFRunLoopRunInMode(kCFRunLoopDefaultMode, kWaitSlice, true);
    if (Cancelled(hooks)) {
      cancelled = true;
      break;
    }
    if (IOReturn status = connection.LastWriteStatus(); status != kIOReturnSuccess) {
      outcome.stage = SendOutcome::Stage::kWrite;
      result = status;
      break;
    }
    outcome.sent += UInt32(length);
    Report(hooks, outcome.sent);
    if (nextLength < 0) {
      outcome.stage = SendOutcome::Stage::kRead;
      result = SInt32(-nextLength);
      break;
    }
    current = next;
    length = nextLength;
  }
  if (length < 0 && outcome.sent == 0 && result == noErr) {
    outcome.stage = SendOutcome::Stage::kRead;
    result = SInt32(-length);
  }
  if (Cancelled(hooks)) cancelled = true;

  // The close cancels a write still in flight and waits until it is reaped.
  const IOReturn closed = connection.CloseUSBComm();
  if (cancelled) {
    outcome.stage = SendOutcome::Stage::kCancelled;
    outcome.code = 0;
  } else if (result != noErr) {
    outcome.code = result;
  } else if (closed != kIOReturnSuccess) {
    outcome.stage = SendOutcome::Stage::kClose;
    outcome.code = closed;
  }
  return outcome;
}

}  // namespace send
