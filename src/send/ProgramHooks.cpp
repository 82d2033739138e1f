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

}  // namespace send
