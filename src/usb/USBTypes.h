// SPDX-License-Identifier: GPL-3.0-or-later
// The record that names one supported USB cutter: the row of the known
// devices it matched, its registry name, where it is attached, and the
// serial number that names it wherever it is plugged in.
#pragma once

#include "IOKitLib.h"
#include "MacTypes.h"

struct USBDeviceInfoRecord {
  UInt8 interfaceClass;
  UInt16 vendorID;
  UInt16 productID;
  io_name_t deviceName;
  // The device's location in the registry (bus in the top byte, the port
  // path below it, one nibble a hub level), read at discovery; a connection
  // opens only the device found there. 0: any location (the known devices'
  // rows carry 0).
  UInt32 locationID;
  // The device's serial number string, NUL-terminated; empty when it has
  // none (or one longer than the field, which names nothing reliably).
  char serialNumber[64] = {};
};
