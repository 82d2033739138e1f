// SPDX-License-Identifier: GPL-3.0-or-later
// Owners for libudev objects, and the few reads the registry makes of them.
#pragma once

#include "../private_header.h"

#include <libudev.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform::udev {

struct ContextDeleter {
  void operator()(struct udev* u) const { udev_unref(u); }
};
struct EnumerateDeleter {
  void operator()(udev_enumerate* e) const { udev_enumerate_unref(e); }
};
struct DeviceDeleter {
  void operator()(udev_device* d) const { udev_device_unref(d); }
};

using Context = std::unique_ptr<struct udev, ContextDeleter>;
using Enumerate = std::unique_ptr<udev_enumerate, EnumerateDeleter>;
using Device = std::unique_ptr<udev_device, DeviceDeleter>;

// A new udev context, or null.
Context NewContext();

// The sysfs paths of every device of `subsystem` (and, when given, of
// `devtype`), in the order udev lists them (sorted by path). Initialisation
// is not asked for: without a udev daemon nothing counts as initialised.
std::vector<std::string> ListSyspaths(struct udev* context, const char* subsystem, const char* devtype = nullptr);

// A device by its sysfs path, or null when it has gone.
Device FromSyspath(struct udev* context, const std::string& syspath);

// A sysfs attribute with the trailing newline and blanks removed; nullopt when absent.
std::optional<std::string> Attribute(udev_device* device, const char* name);

}  // namespace platform::udev
