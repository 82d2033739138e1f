// SPDX-License-Identifier: GPL-3.0-or-later
// USB devices in the registry: every usb_device that udev lists, narrowed by
// the "idVendor", "idProduct" and "locationID" keys of the matching dictionary.
#include "corefoundation/cf_object.h"
#include "iokit/udev.h"
#include "iokit/usb.h"

#include <charconv>

namespace platform::usb {

CFTypeRef DeviceEntry::CopyProperty(std::string_view key) const {
  SInt32 value;
  if (key == "idVendor") {
    value = vendor;
  } else if (key == "idProduct") {
    value = product;
  } else if (key == "locationID") {
    value = SInt32(location);
  } else if (key == "USB Serial Number" && serialNumber) {
    return cf::MakeString(*serialNumber);
  } else if (key == "USB Port Path" && portPath) {
    return cf::MakeString(*portPath);
  } else {
    return nullptr;
  }
  return CFNumberCreate(kCFAllocatorDefault, kCFNumberSInt32Type, &value);
}

// The product string as the device gives it: what shows it to a person
// writes its controls out (ShownText), and the settings keep it unchanged.
bool DeviceEntry::Name(std::string& name) const {
  if (!productName) return false;
  name = *productName;
  return true;
}

}  // namespace platform::usb

namespace platform::iokit {
namespace {

template <typename T>
std::optional<T> Parse(const std::optional<std::string>& text, int base) {
  if (!text) return std::nullopt;
  T value{};
  const char* end = text->data() + text->size();
  auto [stop, error] = std::from_chars(text->data(), end, value, base);
  if (error != std::errc() || stop != end) return std::nullopt;
  return value;
}

// A narrowing key: absent matches everything; otherwise the low bits of the
// number, as wide as the property, are compared (the program stores its ids
// as SInt16 numbers and a location as an SInt32).
template <typename T>
bool KeyMatches(CFDictionaryRef matching, const char* key, T id) {
  const void* value = CFDictionaryGetValue(matching, CFStringMakeConstantString(key));
  if (!value) return true;
  if (CFGetTypeID(value) != CFNumberGetTypeID()) return false;
  SInt64 wanted = 0;
  CFNumberGetValue(static_cast<CFNumberRef>(value), kCFNumberSInt64Type, &wanted);
  return T(wanted) == id;
}

}  // namespace

std::vector<std::shared_ptr<RegistryObject>> MatchUSBDevices(CFDictionaryRef matching) {
  std::vector<std::shared_ptr<RegistryObject>> found;
  udev::Context context = udev::NewContext();
  for (const std::string& syspath : udev::ListSyspaths(context.get(), "usb", "usb_device")) {
    udev::Device device = udev::FromSyspath(context.get(), syspath);
    auto vendor = Parse<UInt16>(udev::Attribute(device.get(), "idVendor"), 16);
    auto product = Parse<UInt16>(udev::Attribute(device.get(), "idProduct"), 16);
    auto bus = Parse<UInt8>(udev::Attribute(device.get(), "busnum"), 10);
    auto address = Parse<UInt8>(udev::Attribute(device.get(), "devnum"), 10);
    if (!vendor || !product || !bus || !address) continue;
    if (!KeyMatches(matching, "idVendor", *vendor) || !KeyMatches(matching, "idProduct", *product)) continue;
    const char* sysname = udev_device_get_sysname(device.get());
    const UInt32 location = usb::LocationID(sysname ? sysname : "", *bus, *address);
    if (!KeyMatches(matching, "locationID", location)) continue;
    auto entry = std::make_shared<usb::DeviceEntry>();
    entry->syspath = syspath;
    entry->vendor = *vendor;
    entry->product = *product;
    entry->bus = *bus;
    entry->address = *address;
    entry->location = location;
    entry->portPath = usb::PortPathOf(sysname ? sysname : "");
    // The product string is read from the device when it is enumerated;
    // a device that has none has no "product" attribute.
    entry->productName = udev::Attribute(device.get(), "product");
    entry->serialNumber = udev::Attribute(device.get(), "serial");
    found.push_back(std::move(entry));
  }
  return found;
}

}  // namespace platform::iokit
