// SPDX-License-Identifier: GPL-3.0-or-later
// The one umockdev testbed of a test process.
//
// umockdev's preload library redirects /sys and /dev to the testbed named by
// UMOCKDEV_DIR, which the testbed sets when it is made. A udev enumeration or
// a libusb context made before that never sees emulated devices, so every
// emulated device of a process (serial ports, USB cutters) hangs off this one
// testbed, made on first use.
#pragma once

#include <umockdev.h>

namespace support {

// The process's testbed, made on the first call and kept until the process
// ends (each test case runs in a process of its own). Call it before the
// first udev or libusb use.
UMockdevTestbed* Testbed();

// True when the process runs under libumockdev-preload.so.0, without which
// the testbed is invisible (plotfeed_test(... UMOCKDEV) sets it up). Makes
// the testbed if there is none yet.
bool InMockEnvironment();

}  // namespace support
