// SPDX-License-Identifier: GPL-3.0-or-later
// The one place where a printer job meets the send programs' send loop: the
// job's file, byte for byte, to the cutter or serial port a plotfeed: device
// URI names, with the device rules of the send loop. A device that is absent
// or held by another program is waited for (and said so) until it is free or
// the job is cancelled.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace printer {

struct SendEvents {
  std::function<bool()> cancelled;                                 // polled: true stops the job at once
  std::function<void(bool busy, const std::string& why)> waiting;  // absent (busy false) or held by another program
  std::function<void()> opened;                                    // the device is open; the job starts
  std::function<void(std::uint64_t sent)> progress;                // bytes the device has taken
};

struct SendResult {
  enum class Kind {
    kCompleted,    // every byte was taken
    kCancelled,    // stopped on request
    kNothingSent,  // failed before any byte reached the device
    kPartSent,     // failed after some of the job reached the device
  };
  Kind kind = Kind::kCompleted;
  std::uint64_t sent = 0;  // bytes the device took
  std::optional<std::uint64_t> total;
  std::string message;  // for a person: why it failed, where it was going
};

// Sends the file `path` to the device of `deviceUri` (plotfeed:/...).
// `recheckEvery` is how often an absent device is looked for again.
SendResult SendJobFile(const std::string& path, const std::string& deviceUri, const SendEvents& events,
                       int recheckEveryMs = 1000);

// The same through a writer that takes the bytes (a network cutter's
// connection): `write` returns the bytes taken or a negative number.
SendResult SendJobFileThrough(const std::string& path, const std::function<long(const void*, std::size_t)>& write,
                              const SendEvents& events, const std::string& where);

}  // namespace printer
