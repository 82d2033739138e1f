// SPDX-License-Identifier: GPL-3.0-or-later
// The run-loop source behind IOCreateDeviceChangeSource: a udev monitor for
// tty and usb_device events. Events from the udev daemon ("udev"), not the
// kernel, so that its rules (device permissions) have run before the program
// lists the devices again.
#include "IOKitLib.h"
#include "corefoundation/run_loop.h"
#include "iokit/udev.h"

#include <libudev.h>

namespace platform::iokit {
namespace {

struct MonitorDeleter {
  void operator()(udev_monitor* m) const { udev_monitor_unref(m); }
};
using Monitor = std::unique_ptr<udev_monitor, MonitorDeleter>;

class DeviceChangeSource final : public cf::RunLoopSource {
 public:
  DeviceChangeSource(udev::Context context, Monitor monitor, IODeviceChangeCallback callback, void* refCon)
      : context_(std::move(context)), monitor_(std::move(monitor)), callback_(callback), ref_con_(refCon) {}

  bool ChangesListedDevices() const override { return true; }

  void CollectPollFds(std::vector<pollfd>& fds) override {
    fds.push_back({udev_monitor_get_fd(monitor_.get()), POLLIN, 0});
  }

  void Perform(std::span<const pollfd> ready) override {
    // The monitor's socket does not block: take every event waiting, then
    // tell once; the program lists the devices again as they are now.
    bool changed = false;
    for (const pollfd& p : ready) {
      if (p.revents == 0) continue;
      while (udev::Device device{udev_monitor_receive_device(monitor_.get())}) changed = true;
    }
    if (changed && callback_ != nullptr) callback_(ref_con_);
  }

 private:
  udev::Context context_;
  Monitor monitor_;
  IODeviceChangeCallback callback_;
  void* ref_con_;
};

}  // namespace
}  // namespace platform::iokit

CFRunLoopSourceRef IOCreateDeviceChangeSource(IODeviceChangeCallback callback, void* refCon) {
  using namespace platform;
  udev::Context context = udev::NewContext();
  if (!context) return nullptr;
  iokit::Monitor monitor(udev_monitor_new_from_netlink(context.get(), "udev"));
  if (!monitor || udev_monitor_filter_add_match_subsystem_devtype(monitor.get(), "tty", nullptr) < 0 ||
      udev_monitor_filter_add_match_subsystem_devtype(monitor.get(), "usb", "usb_device") < 0 ||
      udev_monitor_enable_receiving(monitor.get()) < 0)
    return nullptr;
  return new iokit::DeviceChangeSource(std::move(context), std::move(monitor), callback, refCon);
}
