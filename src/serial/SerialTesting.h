// SPDX-License-Identifier: GPL-3.0-or-later
// Seams for the tests of CSerialMacOSX. The program never calls these; its
// close always drains with tcdrain for at most 30 seconds and pauses 3.
#pragma once

#include <chrono>

namespace serial_testing {

// Stands in for tcdrain: 0, or -1 with errno set.
using DrainProc = int (*)(int fileDescriptor);

// The drain bound and the pause of CloseSerialComm.
void SetCloseTimings(std::chrono::milliseconds drainBound, std::chrono::milliseconds pause);
// The drain CloseSerialComm calls; null puts back tcdrain.
void SetDrainProc(DrainProc drain);

}  // namespace serial_testing
