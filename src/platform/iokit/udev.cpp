// SPDX-License-Identifier: GPL-3.0-or-later
#include "iokit/udev.h"

namespace platform::udev {

// Wraps the libudev calls that list devices and read their attributes, copying text into strings
// of its own so that results outlive the libudev objects they came from.
Context NewContext() { return Context(udev_new()); }

std::vector<std::string> ListSyspaths(struct udev* context, const char* subsystem, const char* devtype) {
  std::vector<std::string> paths;
  if (!context) return paths;
  Enumerate enumerate(udev_enumerate_new(context));
  if (!enumerate) return paths;
  if (subsystem) udev_enumerate_add_match_subsystem(enumerate.get(), subsystem);
  if (devtype) udev_enumerate_add_match_property(enumerate.get(), "DEVTYPE", devtype);
  // A failed scan looks the same to the caller as no match: an empty list.
  if (udev_enumerate_scan_devices(enumerate.get()) < 0) return paths;
  udev_list_entry* entry;
  udev_list_entry_foreach(entry, udev_enumerate_get_list_entry(enumerate.get())) {
    paths.emplace_back(udev_list_entry_get_name(entry));
  }
  return paths;
}

Device FromSyspath(struct udev* context, const std::string& syspath) {
  if (!context) return nullptr;
  return Device(udev_device_new_from_syspath(context, syspath.c_str()));
}

std::optional<std::string> Attribute(udev_device* device, const char* name) {
  if (!device) return std::nullopt;
  const char* value = udev_device_get_sysattr_value(device, name);
  if (!value) return std::nullopt;
  // Trims the end alone: "0483\n" gives "0483", and a value of nothing but blanks gives an empty
  // string, distinct from the nullopt of a missing attribute.
  std::string text(value);
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ' || text.back() == '\t')) text.pop_back();
  return text;
}

}  // namespace platform::udev
