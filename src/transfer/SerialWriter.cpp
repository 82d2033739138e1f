// SPDX-License-Identifier: GPL-3.0-or-later
#include "SerialWriter.h"

#include "IOReturn.h"

#include <algorithm>

namespace transfer {

SerialWriter::SerialWriter(CSerialMacOSX& connection, ByteSource& source, const TransferPace& pace,
                           TransferHooks& hooks)
    : connection_(connection), source_(source), hooks_(hooks), buffer_(std::max<size_t>(pace.chunkSize, 1)) {}

TransferResult SerialWriter::Run() {
  TransferResult result;
  TransferCount& count = result.count;
  const DeviceWait wait{connection_.FileDescriptor(), {}, false};
  bool cancelled = false;
  while (!cancelled) {
    if (hooks_.Cancelled()) {
      cancelled = true;
      break;
    }
    const long got = source_.Read(buffer_.data(), buffer_.size());
    if (got == 0) break;
    if (got == ByteSource::kChanged) {
      result.end = TransferResult::End::kChanged;
      break;
    }
    if (got < 0) {
      result.end = TransferResult::End::kSource;
      result.code = SInt32(-got);
      break;
    }
    size_t offset = 0;
    while (offset < size_t(got)) {
      if (hooks_.Cancelled()) {
        cancelled = true;
        break;
      }
      unsigned long taken = size_t(got) - offset;
      const SInt32 written = connection_.WriteBytes(buffer_.data() + offset, &taken);
      if (written != noErr) {
        result.end = TransferResult::End::kWrite;
        result.code = written;
        break;
      }
      offset += taken;
      count.handedOver += taken;
      // Written is on its way to the line until a cancel's flush says
      // otherwise.
      count.reached = count.handedOver;
      const bool stop = taken > 0 ? hooks_.Moved(count, true) : hooks_.WaitForDevice(wait);
      if (stop) {
        cancelled = true;
        break;
      }
    }
    if (result.end != TransferResult::End::kDone) break;
  }

  if (cancelled) {
    result.end = TransferResult::End::kCancelled;
    unsigned long queued = 0;
    // Without the queue's count, nothing says how much of it left.
    const bool known = connection_.QueuedOutputBytes(&queued) == noErr;
    result.code = connection_.FlushSerialComm();
    count.reached = count.handedOver - std::min<std::uint64_t>(queued, count.handedOver);
    result.reachedAtMost = !known;
  } else {
    count.reached = count.handedOver;
    // A failed write leaves the queue unknown: its bytes may never leave.
    result.reachedAtMost = result.end == TransferResult::End::kWrite;
  }
  return result;
}

void NoteSerialClose(TransferResult& result, SInt32 closed) {
  if (closed == kIOReturnTimeout) result.reachedAtMost = true;
}

}  // namespace transfer
