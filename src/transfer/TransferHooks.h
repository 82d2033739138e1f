// SPDX-License-Identifier: GPL-3.0-or-later
// What a program gives the transfer core besides the bytes: its pace (the
// chunk size and how many chunks are read ahead of the write in flight) and
// its hooks, asked after every chunk and at every wait for the device. The
// window passes the progress dialog's update and poll; the send programs
// their cancel flag and the run loop's or poll()'s waits.
#pragma once

#include "MacTypes.h"

#include <cstddef>
#include <cstdint>
#include <functional>

namespace transfer {

struct TransferPace {
  size_t chunkSize;  // bytes a write offers (USB: at most the rule's 256)
  int stagedChunks;  // USB: chunks read ahead of the write in flight (at least 1)
};

// What the device has had of the job so far.
struct TransferCount {
  std::uint64_t handedOver = 0;  // bytes given to the device (USB: written or in flight; serial: queued)
  std::uint64_t reached = 0;     // bytes known to have reached it (USB: the transfers that completed)
};

// What a wait for the device waits on.
struct DeviceWait {
  int fd = -1;                     // serial: the port, which turns writable (POLLOUT) when it has room
  std::function<bool()> inFlight;  // USB: true until the write in flight has completed
  // Network: the connection has just waited a slice on `fd` itself (for room,
  // or for acknowledgements, which wake no poll()); the hook does its own
  // part of the wait and waits no longer.
  bool waited = false;
};

class TransferHooks {
 public:
  virtual ~TransferHooks() = default;
  // Asked before every read, write and wait: true stops the job now.
  virtual bool Cancelled() { return false; }
  // Asked by a USB write's completion before it starts the next chunk
  // itself: true leaves that chunk staged for the feed's loop, which runs
  // again only when the hook that holds it returns (the window's pause).
  virtual bool HoldsWrites() { return false; }
  // After a pass that moved the job: a write started (`started`) or one
  // completed. True stops the job now.
  virtual bool Moved(const TransferCount& count, bool started) = 0;
  // The device takes nothing at the moment: wait a while (a wait ends
  // early when the device is ready again); the core asks again. True stops
  // the job now.
  virtual bool WaitForDevice(const DeviceWait& wait) = 0;
};

// How a transfer ended, before the program closes the device.
struct TransferResult {
  enum class End {
    kDone,       // every byte of the source was written (USB: and its write completed)
    kSource,     // the source could not be read (code is the errno)
    kChanged,    // the source stopped being the job it was
    kWrite,      // a write failed or its completion reported a failure
    kCancelled,  // a hook asked to stop
  };
  End end = End::kDone;
  SInt32 code = 0;
  TransferCount count;
  // `count.reached` is only an upper bound: what the device had in its
  // queue when the write failed or the close timed out is not known.
  bool reachedAtMost = false;
};

}  // namespace transfer
