// SPDX-License-Identifier: GPL-3.0-or-later
// Test seams of the run loop. The program never calls these; each is a
// plain function in platform::testing that reads one thing.
#pragma once

#include "../private_header.h"

#include <cstddef>

namespace platform::testing {

// Sources on the calling thread's run loop, besides those the platform keeps
// there for the whole run (the signal source).
size_t RunLoopSourceCount();

}  // namespace platform::testing
