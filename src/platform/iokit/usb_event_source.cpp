// SPDX-License-Identifier: GPL-3.0-or-later
// The run-loop source that serves libusb: its descriptors are polled by the
// run loop, and completions run on the thread whose run loop holds the source.
#include "corefoundation/run_loop.h"
#include "iokit/usb.h"

namespace platform::usb {
namespace {

class EventSource final : public cf::RunLoopSource {
 public:
  void CollectPollFds(std::vector<pollfd>& fds) override {
    const libusb_pollfd** list = libusb_get_pollfds(Context());
    if (!list) return;
    for (const libusb_pollfd** p = list; *p; ++p) fds.push_back({(*p)->fd, (*p)->events, 0});
    libusb_free_pollfds(list);
  }

  std::optional<std::chrono::milliseconds> NextTimeout() override {
    timeval tv{};
    if (libusb_get_next_timeout(Context(), &tv) != 1) return std::nullopt;
    // Rounded up, so that the run loop never wakes just before it is due.
    return std::chrono::milliseconds(tv.tv_sec * 1000 + (tv.tv_usec + 999) / 1000);
  }

  void Perform(std::span<const pollfd>) override {
    timeval zero{0, 0};
    libusb_handle_events_timeout_completed(Context(), &zero, nullptr);
  }
};

}  // namespace

CFRunLoopSourceRef NewEventSource() {
  if (!Context()) return nullptr;
  return new EventSource;
}

}  // namespace platform::usb
