// SPDX-License-Identifier: GPL-3.0-or-later
// Serial ports in the registry: class "IOSerialBSDClient", read from udev.
//
// A serial port is a tty device with a hardware parent: sysfs gives a tty a
// `device` link only when something real stands behind it (a USB-serial port,
// a CDC-ACM interface, a PNP, platform or PCI UART); virtual consoles and
// pseudo-terminals have none. The 8250 driver registers as many ttyS ports as
// it is configured for whether or not a UART answers, and on newer kernels
// real and empty ones share the same parent: an empty one reports sysfs
// `type` 0 (unknown port). Nothing here opens a port: that needs permission
// and toggles DTR and RTS on the line.
#include "corefoundation/cf_object.h"
#include "iokit/registry.h"
#include "iokit/udev.h"

#include <optional>
#include <string>
#include <unistd.h>

namespace platform::iokit {
namespace {

constexpr std::string_view kClassKey = "IOProviderClass";
constexpr std::string_view kTypeKey = "IOSerialBSDClientType";
constexpr std::string_view kRS232Type = "IORS232SerialStream";

// One port, as udev described it when the registry was asked.
class SerialBSDClient final : public RegistryObject {
 public:
  SerialBSDClient(std::string tty_name, std::optional<std::string> callout_path)
      : tty_name_(std::move(tty_name)), callout_path_(std::move(callout_path)) {}

  CFTypeRef CopyProperty(std::string_view key) const override {
    if (key == "IOTTYDevice") return cf::MakeString(tty_name_);
    if (key == "IOCalloutDevice") return callout_path_ ? cf::MakeString(*callout_path_) : nullptr;
    if (key == kTypeKey) return cf::MakeString(std::string(kRS232Type));
    return nullptr;
  }

 private:
  std::string tty_name_;                     // kernel name: ttyUSB0
  std::optional<std::string> callout_path_;  // device node: /dev/ttyUSB0; none without a node
};

bool HasHardwareParent(const char* syspath) {
  const std::string link = std::string(syspath) + "/device";
  return ::access(link.c_str(), F_OK) == 0;
}

bool IsPlaceholderUart(udev_device* device) {
  const auto type = udev::Attribute(device, "type");
  return type && *type == "0";
}

// True when every key of `matching` but the class names a property of
// `object` with an equal value: each key narrows the match.
bool MatchesNarrowingKeys(const RegistryObject& object, CFDictionaryRef matching) {
  for (const auto& [key, value] : matching->entries()) {
    if (key->type() != cf::TypeId::kString) return false;
    const std::string& name = static_cast<const cf::String*>(key)->utf8();
    if (name == kClassKey) continue;
    CFTypeRef property = object.CopyProperty(name);
    const bool equal = property && cf::AsObject(property)->Equals(*value);
    if (property) CFRelease(property);
    if (!equal) return false;
  }
  return true;
}

}  // namespace

std::vector<std::shared_ptr<RegistryObject>> MatchSerialBSDClients(CFDictionaryRef matching) {
  std::vector<std::shared_ptr<RegistryObject>> found;
  if (!matching) return found;
  udev::Context context = udev::NewContext();
  for (const std::string& syspath : udev::ListSyspaths(context.get(), "tty")) {
    udev::Device device = udev::FromSyspath(context.get(), syspath);
    if (!device || !HasHardwareParent(udev_device_get_syspath(device.get())) || IsPlaceholderUart(device.get()))
      continue;
    const char* name = udev_device_get_sysname(device.get());
    if (!name) continue;
    const char* node = udev_device_get_devnode(device.get());
    auto port = std::make_shared<SerialBSDClient>(name, node ? std::optional<std::string>(node) : std::nullopt);
    if (MatchesNarrowingKeys(*port, matching)) found.push_back(std::move(port));
  }
  return found;
}

}  // namespace platform::iokit
