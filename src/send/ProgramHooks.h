// SPDX-License-Identifier: GPL-3.0-or-later
// The send programs' side of the transfer core, for every medium: the job
// input as the core's byte source, and the programs' hooks (the cancel
// flag, the progress of what reached the device, waits that a signal or a
// slice ends), and the outcome the core's result makes.
#pragma once

#include "ByteSource.h"
#include "JobInput.h"
#include "SendLoop.h"
#include "TransferHooks.h"

#include <cstdint>
#include <functional>

namespace send {

inline bool Cancelled(const SendHooks& hooks) { return hooks.cancelled && hooks.cancelled(); }

// The job input as the core reads it: a read that waits on a pipe stops on
// the cancel request.
class JobSource final : public transfer::ByteSource {
 public:
  JobSource(JobInput& job, const SendHooks& hooks);
  long Read(unsigned char* buffer, size_t size) override;

 private:
  JobInput& job_;
  std::function<bool()> cancel_;
};

class SendProgramHooks final : public transfer::TransferHooks {
 public:
  explicit SendProgramHooks(const SendHooks& hooks) : hooks_(hooks) {}
  bool Cancelled() override { return send::Cancelled(hooks_); }
  // Reports what reached the device when it moved.
  bool Moved(const transfer::TransferCount& count, bool started) override;
  // Serial and network: a poll() for room on the descriptor (a signal ends
  // it), unless the connection has waited already; USB: a slice of the run
  // loop, where the completion runs.
  bool WaitForDevice(const transfer::DeviceWait& wait) override;

 private:
  const SendHooks& hooks_;
  std::uint64_t reported_ = 0;
};

// The outcome once the device is closed: a cancel wins, then the failure
// that ended the transfer, then the close's own (`closed`).
SendOutcome ConcludeTransfer(const transfer::TransferResult& result, bool cancelled, SInt32 closed);

}  // namespace send
