// USB devices in the registry. (Filled in with the USB transport.)
#include "platform/registry.h"

namespace platform::iokit {

std::vector<std::shared_ptr<RegistryObject>> MatchUSBDevices(CFDictionaryRef) { return {}; }

}  // namespace platform::iokit
