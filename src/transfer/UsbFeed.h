// SPDX-License-Identifier: GPL-3.0-or-later
// The one USB feed of every program: the job from a byte source to an open
// cutter, as the cutters' rule asks (USBTransferRule.h: at most 256 bytes a
// write, one write in flight, a short chunk filled with zeros to a multiple
// of 32).
//
// A ring of staging buffers: up to `stagedChunks` chunks are read ahead
// while the write from another buffer is in flight, and a buffer is never
// touched while its write is. When a completion finds a chunk staged, it
// starts that write at once from inside the completion (libusb reaps once
// more before it returns from its turn, and the cutter need not wait for
// that). Still at most one write is in flight.
//
// The count that reached the cutter is that of the completed writes: a
// write that failed, or was still in flight when a cancel came, does not
// count.
#pragma once

#include "ByteSource.h"
#include "CUSBMacOSX.h"
#include "TransferHooks.h"

#include <vector>

namespace transfer {

class UsbFeed {
 public:
  // `connection` is open; the feed owns its completion hook while it lives.
  UsbFeed(CUSBMacOSX& connection, ByteSource& source, const TransferPace& pace, TransferHooks& hooks);
  ~UsbFeed();
  UsbFeed(const UsbFeed&) = delete;
  UsbFeed& operator=(const UsbFeed&) = delete;

  // Sends until the source has all gone and its last write completed, a
  // read or write failed or a hook asked to stop. A write may still be in
  // flight after a cancel: the connection's close cancels and reaps it.
  TransferResult Run();

 private:
  static void WriteCompleted(void* refCon);
  // Reads ahead until `stagedChunks` are staged or the source has ended.
  void Stage();
  void StartStaged();
  unsigned char* Buffer(int index) { return buffers_.data() + size_t(index) * chunkSize_; }

  CUSBMacOSX& connection_;
  ByteSource& source_;
  TransferHooks& hooks_;
  size_t chunkSize_;
  int depth_;
  int slots_;
  std::vector<unsigned char> buffers_;
  std::vector<size_t> lengths_;
  size_t inFlightLength_ = 0;  // of the write in flight
  int next_ = 0;               // the oldest staged chunk's buffer
  int staged_ = 0;             // chunks staged, from next_ on
  bool moved_ = false;         // a write started or completed since the hooks last heard
  bool startedHere_ = false;   // a write started since the hooks last heard
  bool sourceEnded_ = false;
  long sourceEnd_ = 0;  // what the source's last read answered: 0, -errno or kChanged
  SInt32 writeError_ = noErr;
  TransferCount count_;
};

}  // namespace transfer
