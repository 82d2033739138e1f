// SPDX-License-Identifier: GPL-3.0-or-later
// The location a USB device is known by: the bus and the port path from the
// kernel's name of the device, as GetLocationID reports it.
#include "iokit/usb.h"

#include <gtest/gtest.h>

namespace {

TEST(USBLocationID, BusInTheTopByteThenOneNibbleAPortFromTheRootHubDown) {
  struct Case {
    const char* sysname;
    UInt8 bus;
    UInt8 address;
    UInt32 location;
  };
  const Case cases[] = {
      {"1-2", 1, 5, 0x01200000},
      {"1-2.4", 1, 6, 0x01240000},
      {"3-1.2.3.4.5.6", 3, 9, 0x03123456},
      {"2-15.15", 2, 7, 0x02FF0000},
      {"usb4", 4, 1, 0x04000000},  // a root hub
      // paths that do not fit are named by bus and address instead
      {"1-16", 1, 12, 0x0100000C},
      {"1-1.1.1.1.1.1.1", 1, 40, 0x01000028},
      // not a device's name
      {"1-", 1, 3, 0x01000003},
      {"1-2.", 1, 3, 0x01000003},
      {"1-0", 1, 3, 0x01000003},
      {"1-2:1.0", 1, 3, 0x01000003},
      {"", 1, 3, 0x01000003},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(platform::usb::LocationID(c.sysname, c.bus, c.address), c.location)
        << "\"" << c.sysname << "\" gives 0x" << std::hex << platform::usb::LocationID(c.sysname, c.bus, c.address);
  }
}

}  // namespace
