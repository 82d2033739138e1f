// SPDX-License-Identifier: GPL-3.0-or-later
// Test seams of the registry and the USB interfaces. The program never calls
// these; each is a plain function in platform::testing that reads one thing.
#pragma once

#include "../private_header.h"

#include <cstddef>

namespace platform::testing {

// Registry names (services, iterators) not yet released.
size_t LiveRegistryObjectCount();
// USB plug-ins and device and interface interfaces not yet released.
size_t LiveUsbObjectCount();

}  // namespace platform::testing
