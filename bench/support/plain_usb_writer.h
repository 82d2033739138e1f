// SPDX-License-Identifier: GPL-3.0-or-later
// The plain writer the USB figures are measured against: plain libusb, one
// bulk transfer of at most `chunk` bytes in flight at a time, to the
// emulated Roland cutter (0B75:0302, interface 0, OUT endpoint 0x01), timed
// from open to close as the program's jobs are.
#pragma once

#include <libusb.h>

#include <cstddef>
#include <vector>

namespace bench {

// One timed transfer of a whole job.
struct UsbRun {
  double seconds;
  double cpu;  // the calling thread's CPU time (user + system)
  // On the cutter's own log, where the bench has one: from the submission of
  // the job's first transfer to the completion of its last.
  double deviceSeconds = 0;
};

// `fromCallback` true: the next transfer is submitted from the completion of
// the last, the fastest a writer with one in flight can go. False: only after
// the event call that delivered the completion has returned, as a writer that
// waits on a run loop does; libusb then reaps once more before it returns,
// which on the emulated cutter is one more round trip over umockdev's socket.
// Exits the benchmark when the cutter cannot be opened or a transfer fails.
UsbRun WritePlainUsb(libusb_context* context, const std::vector<unsigned char>& data, std::size_t chunk,
                          bool fromCallback);

}  // namespace bench
