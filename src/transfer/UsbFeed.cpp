// SPDX-License-Identifier: GPL-3.0-or-later
#include "UsbFeed.h"

#include "USBTransferRule.h"

#include <algorithm>

namespace transfer {

UsbFeed::UsbFeed(CUSBMacOSX& connection, ByteSource& source, const TransferPace& pace, TransferHooks& hooks)
    : connection_(connection),
      source_(source),
      hooks_(hooks),
      // Whole quanta of the fill rule, so that only the end of a copy is
      // ever filled.
      chunkSize_(
          std::clamp<size_t>(pace.chunkSize / kUSBFillQuantum * kUSBFillQuantum, kUSBFillQuantum, kUSBChunkSize)),
      depth_(std::max(pace.stagedChunks, 1)),
      slots_(depth_ + 1),
      // Room for the fill after a short chunk: a whole chunk of the rule.
      buffers_(size_t(slots_) * chunkSize_),
      lengths_(size_t(slots_)) {
  connection_.afterWriteCompletion = &UsbFeed::WriteCompleted;
  connection_.afterWriteRefCon = this;
}

UsbFeed::~UsbFeed() {
  // A completion reaped by the close must not reach a feed that is gone.
  connection_.afterWriteCompletion = nullptr;
  connection_.afterWriteRefCon = nullptr;
}

TransferResult UsbFeed::Run() {
  TransferResult result;
  auto stop = [&](TransferResult::End end, SInt32 code) {
    result.end = end;
    result.code = code;
    result.count = count_;
    return result;
  };
  const DeviceWait wait{-1, [this] { return connection_.writePending && !moved_; }, false};
  for (;;) {
    if (hooks_.Cancelled()) return stop(TransferResult::End::kCancelled, noErr);
    if (writeError_ != noErr) return stop(TransferResult::End::kWrite, writeError_);
    if (!connection_.writePending) {
      if (IOReturn status = connection_.LastWriteStatus(); status != kIOReturnSuccess)
        return stop(TransferResult::End::kWrite, status);
      Stage();
      if (staged_ > 0) {
        StartStaged();
        if (writeError_ != noErr) continue;
      }
    }
    // The next chunk is ready before the hooks take their time.
    Stage();
    const bool finished = !connection_.writePending && staged_ == 0 && sourceEnded_;
    // The last completion ends the job without a word to the hooks: there
    // is nothing more to start, and the caller has the count.
    if (moved_ && !(finished && !startedHere_)) {
      const bool started = startedHere_;
      moved_ = startedHere_ = false;
      if (hooks_.Moved(count_, started)) return stop(TransferResult::End::kCancelled, noErr);
      if (!finished) continue;
    }
    if (finished) {
      if (IOReturn status = connection_.LastWriteStatus(); status != kIOReturnSuccess)
        return stop(TransferResult::End::kWrite, status);
      if (sourceEnd_ == ByteSource::kChanged) return stop(TransferResult::End::kChanged, noErr);
      if (sourceEnd_ < 0) return stop(TransferResult::End::kSource, SInt32(-sourceEnd_));
      return stop(TransferResult::End::kDone, noErr);
    }
    if (connection_.writePending && hooks_.WaitForDevice(wait)) return stop(TransferResult::End::kCancelled, noErr);
  }
}

void UsbFeed::Stage() {
  while (staged_ < depth_ && !sourceEnded_) {
    const int slot = (next_ + staged_) % slots_;
    const long got = source_.Read(Buffer(slot), chunkSize_);
    if (got <= 0) {
      sourceEnded_ = true;
      sourceEnd_ = got;
      return;
    }
    lengths_[size_t(slot)] = size_t(got);
    ++staged_;
  }
}

void UsbFeed::WriteCompleted(void* refCon) {
  auto* feed = static_cast<UsbFeed*>(refCon);
  // A failed write is the loop's to report; nothing more is started.
  if (feed->connection_.LastWriteStatus() != kIOReturnSuccess) return;
  feed->count_.reached += feed->inFlightLength_;
  feed->inFlightLength_ = 0;
  feed->moved_ = true;
  if (feed->staged_ > 0 && !feed->hooks_.Cancelled() && !feed->hooks_.HoldsWrites()) feed->StartStaged();
}

// Writes the oldest staged chunk, as the cutters' rule asks: one shorter
// than a whole one (the end of a copy) filled with zeros.
void UsbFeed::StartStaged() {
  const int slot = next_;
  const size_t length = lengths_[size_t(slot)];
  next_ = (next_ + 1) % slots_;
  --staged_;
  UInt32 count = FillUSBChunk(Buffer(slot), UInt32(length));
  const SInt32 result = connection_.WriteBytes(Buffer(slot), &count);
  if (result != noErr) {
    writeError_ = result;
    return;
  }
  inFlightLength_ = length;
  count_.handedOver += length;
  moved_ = startedHere_ = true;
}

}  // namespace transfer
