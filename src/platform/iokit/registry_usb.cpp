// USB devices in the registry: every usb_device that udev lists, narrowed by
// the "idVendor" and "idProduct" keys of the matching dictionary.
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
  } else {
    return nullptr;
  }
  return CFNumberCreate(kCFAllocatorDefault, kCFNumberSInt32Type, &value);
}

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

// A narrowing key: absent matches everything; otherwise the low 16 bits of
// the number are the id (the program stores its ids as SInt16 numbers).
bool KeyMatches(CFDictionaryRef matching, const char* key, UInt16 id) {
  const void* value = CFDictionaryGetValue(matching, CFStringMakeConstantString(key));
  if (!value) return true;
  if (CFGetTypeID(value) != CFNumberGetTypeID()) return false;
  SInt64 wanted = 0;
  CFNumberGetValue(static_cast<CFNumberRef>(value), kCFNumberSInt64Type, &wanted);
  return UInt16(wanted) == id;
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
    auto entry = std::make_shared<usb::DeviceEntry>();
    entry->syspath = syspath;
    entry->vendor = *vendor;
    entry->product = *product;
    entry->bus = *bus;
    entry->address = *address;
    // The product string is read from the device when it is enumerated;
    // a device that has none has no "product" attribute.
    entry->productName = udev::Attribute(device.get(), "product");
    found.push_back(std::move(entry));
  }
  return found;
}

}  // namespace platform::iokit
