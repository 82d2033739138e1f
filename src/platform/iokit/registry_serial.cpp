// Serial ports in the registry. (Filled in with the serial transport.)
#include "platform/registry.h"

namespace platform::iokit {

std::vector<std::shared_ptr<RegistryObject>> MatchSerialBSDClients(CFDictionaryRef) { return {}; }

}  // namespace platform::iokit
