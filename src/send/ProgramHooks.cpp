// SPDX-License-Identifier: GPL-3.0-or-later
#include "ProgramHooks.h"

#include "CoreFoundation.h"

#include <poll.h>

namespace send {
namespace {

// How long one wait lasts before the loop looks at the cancel request again.
// A signal ends a poll() at once; the run loop's wait it does not end.
constexpr int kWaitSliceMs = 20;
constexpr CFTimeInterval kWaitSlice = kWaitSliceMs / 1000.0;

}  // namespace

JobSource::JobSource(JobInput& job, const SendHooks& hooks)
    : job_(job), cancel_([&hooks] { return Cancelled(hooks); }) {}

long JobSource::Read(unsigned char* buffer, size_t size) {
  bool endOfCopy = false;
  const long got = job_.ReadChunk(buffer, size, cancel_, endOfCopy);
  return got == JobInput::kFileChanged ? kChanged : got;
}

bool SendProgramHooks::Moved(const transfer::TransferCount& count, bool) {
  if (count.reached != reported_ && hooks_.progress) hooks_.progress(reported_ = count.reached);
  return false;
}

bool SendProgramHooks::WaitForDevice(const transfer::DeviceWait& wait) {
  if (hooks_.waiting) hooks_.waiting();
  if (wait.waited) return false;
  if (wait.fd >= 0) {
    pollfd ready{wait.fd, POLLOUT, 0};
    poll(&ready, 1, kWaitSliceMs);
  } else {
    CFRunLoopRunInMode(kCFRunLoopDefaultMode, kWaitSlice, true);
  }
  return false;
}

// The outcome once the device is closed: a cancel wins, then the failure
// that ended the transfer, then the close's own.
SendOutcome ConcludeTransfer(const transfer::TransferResult& result, bool cancelled, SInt32 closed) {
  using End = transfer::TransferResult::End;
  SendOutcome outcome;
  outcome.sent = result.count.reached;
  outcome.sentAtMost = result.reachedAtMost;
  if (cancelled) {
    outcome.stage = SendOutcome::Stage::kCancelled;
    return outcome;
  }
  switch (result.end) {
    case End::kDone:
      if (closed != noErr) {
        outcome.stage = SendOutcome::Stage::kClose;
        outcome.code = closed;
      }
      return outcome;
    case End::kSource:
      outcome.stage = SendOutcome::Stage::kRead;
      break;
    case End::kChanged:
      outcome.stage = SendOutcome::Stage::kChanged;
      break;
    case End::kWrite:
      outcome.stage = SendOutcome::Stage::kWrite;
      break;
    case End::kCancelled:
      outcome.stage = SendOutcome::Stage::kCancelled;
      return outcome;
  }
  outcome.code = result.code;
  return outcome;
}

}  // namespace send
