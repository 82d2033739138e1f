// SPDX-License-Identifier: GPL-3.0-or-later
#include "termios_recorder.h"

#include <dlfcn.h>

#include <mutex>

namespace serial_test {
namespace {

struct Recorder {
  std::mutex mutex;
  bool recording = false;
  std::vector<SetAttrRequest> requests;
};

Recorder& TheRecorder() {
  // Built on first use, so a tcsetattr call made during static initialization still finds a
  // constructed recorder.
  static Recorder recorder;
  return recorder;
}

}  // namespace

void StartRecording() {
  Recorder& recorder = TheRecorder();
  std::lock_guard lock(recorder.mutex);
  recorder.requests.clear();
  recorder.recording = true;
}

std::vector<SetAttrRequest> RecordedRequests() {
  Recorder& recorder = TheRecorder();
  std::lock_guard lock(recorder.mutex);
  return recorder.requests;
}

}  // namespace serial_test

extern "C" int tcsetattr(int fd, int action, const struct termios* settings) noexcept {
  using SetAttr = int (*)(int, int, const struct termios*);
  // RTLD_NEXT skips this definition and finds the next one in library search order; the static
  // keeps the result, so the lookup happens once.
  static const SetAttr next = reinterpret_cast<SetAttr>(dlsym(RTLD_NEXT, "tcsetattr"));
  if (settings) {
    serial_test::Recorder& recorder = serial_test::TheRecorder();
    // The lock ends with this block, before the real call, which can wait for output to drain.
    std::lock_guard lock(recorder.mutex);
    if (recorder.recording) recorder.requests.push_back({fd, action, *settings});
  }
  return next(fd, action, settings);
}
