// SPDX-License-Identifier: GPL-3.0-or-later
// The check after every test that nothing the test made through the platform
// is left over: no registry object, no USB plug-in or interface, no run-loop
// source (besides the platform's own, kept for the run).
#pragma once

namespace support {

// Called once by the test main, after gtest is initialised.
void CheckForLeftoversAfterEveryTest();

}  // namespace support
