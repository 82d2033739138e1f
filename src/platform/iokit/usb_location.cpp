// SPDX-License-Identifier: GPL-3.0-or-later
// Where a USB device hangs, from the kernel's device name: the port path
// itself ("1-16.3"), and the location IOKit's way, the bus in the top byte
// and the port path below it, one nibble a hub level.
#include "iokit/usb.h"

#include <charconv>

namespace platform::usb {
namespace {

constexpr int kPathNibbles = 6;  // bits 0-23
constexpr unsigned kLargestNibblePort = 15;

// The ports of "B-P.P.P" (a usb_device's sysfs name), root hub first; false
// for a name of another form.
bool PortPath(std::string_view sysname, std::vector<unsigned>& ports) {
  const size_t dash = sysname.find('-');
  if (dash == std::string_view::npos || dash == 0) return false;
  unsigned bus = 0;
  auto [busEnd, busError] = std::from_chars(sysname.data(), sysname.data() + dash, bus);
  if (busError != std::errc() || busEnd != sysname.data() + dash || bus == 0) return false;
  std::string_view rest = sysname.substr(dash + 1);
  while (true) {
    unsigned port = 0;
    auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), port);
    if (error != std::errc() || end == rest.data() || port == 0) return false;
    ports.push_back(port);
    rest.remove_prefix(size_t(end - rest.data()));
    if (rest.empty()) return true;
    if (rest.front() != '.') return false;
    rest.remove_prefix(1);
  }
}

}  // namespace

std::optional<std::string> PortPathOf(std::string_view sysname) {
  std::vector<unsigned> ports;
  if (!PortPath(sysname, ports)) return std::nullopt;
  return std::string(sysname);
}

UInt32 LocationID(std::string_view sysname, UInt8 bus, UInt8 address) {
  const UInt32 busByte = UInt32(bus) << 24;
  // A root hub ("usb1") sits at the bus itself.
  if (sysname.starts_with("usb")) return busByte;
  std::vector<unsigned> ports;
  bool fits = PortPath(sysname, ports) && ports.size() <= kPathNibbles;
  UInt32 path = 0;
  for (size_t level = 0; fits && level < ports.size(); ++level) {
    if (ports[level] > kLargestNibblePort) fits = false;
    path |= UInt32(ports[level]) << (20 - 4 * level);
  }
  // Root hubs of many ports exist (xHCI): such a device is named by its
  // address, which leaves bits 20-23 zero and so never equals a path.
  return fits ? busByte | path : busByte | address;
}

}  // namespace platform::usb
