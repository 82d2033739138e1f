// SPDX-License-Identifier: GPL-3.0-or-later
// Seams for the tests of CUSBMacOSX and of the programs' USB jobs. The
// program never calls these.
#pragma once

#include "MacTypes.h"

namespace usb_testing {

// Called instead of the open behaviour's wait between the attempts to open
// a busy cutter, with that wait (the program's own) and the ticks the open
// asks for: a test may record them, and wait less. Null puts back the
// behaviour's own wait.
using RetryWaitSpy = void (*)(void (*programsWait)(UInt32 numTicks, UInt32* finalTicks), UInt32 numTicks,
                              UInt32* finalTicks);
void SetRetryWaitSpy(RetryWaitSpy spy);

}  // namespace usb_testing
