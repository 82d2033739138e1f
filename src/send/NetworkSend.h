// SPDX-License-Identifier: GPL-3.0-or-later
// The job over raw TCP to a network cutter, for the three send programs;
// and the one call that sends to a device of any medium.
//
// One connection per job, the bytes as they are (no USB fill). The job is
// done only when the cutter has acknowledged every byte: after the last one
// the sending side is shut and the connection waits until nothing is
// unacknowledged. `sent` is what the cutter acknowledged, also after a
// failure. A cancel closes the connection at once.
#pragma once

#include "DeviceCatalog.h"
#include "JobInput.h"
#include "SendLoop.h"

#include <chrono>
#include <cstdint>
#include <string>

namespace send {

struct NetworkTarget {
  std::string host;  // a name, or an address (IPv6 without brackets)
  std::uint16_t port = kDefaultNetworkPort;
  std::chrono::milliseconds timeout{0};  // no progress for this long fails; zero: the default
};

// Stages as for the other media: kOpen (the name or the connection failed;
// nothing of the job was read), kWrite (the connection broke while the job
// went), kClose (everything was written, the cutter did not acknowledge it
// all), kRead, kChanged, kCancelled. The failure's words are in `reason`;
// `code` is the errno (the lookup's failures: ENXIO for a name that does
// not exist, EAGAIN for one the name server did not answer for).
SendOutcome SendToNetworkCutter(const NetworkTarget& target, JobInput& job, const SendHooks& hooks);

// A failure to connect that goes away by itself (the cutter is off or not
// yet on the network): the job can wait for it as for an absent device.
bool IsPassingNetworkFailure(const SendOutcome& outcome);

// Sends to `device` over its medium; `line` applies to a serial port only.
SendOutcome SendToDevice(const CatalogEntry& device, const SerialPortInfoRecord& line, JobInput& job,
                         const SendHooks& hooks);

}  // namespace send
