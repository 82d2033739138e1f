// SPDX-License-Identifier: GPL-3.0-or-later
// The record that names one supported USB cutter: the row of the known
// devices it matched, its registry name, where it is attached, and the
// serial number that names it wherever it is plugged in.
#pragma once

#include "IOKitLib.h"
#include "MacTypes.h"

// The longest port path with its NUL: a bus and seven ports of up to 255
// ("255-255.255.255.255.255.255.255").
enum { kUSBPortPathSize = 32 };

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
  // The port path as the kernel names the place ("1-2.4", "1-16"), whole:
  // the location cannot hold a port above 15. Empty when not known; the
  // location then gives it where it can (USBDevicePortPath).
  char portPath[kUSBPortPathSize] = {};
  // Another cutter of the same model gives the same serial number: the
  // number names neither of them, the place does. Set by discovery for the
  // cutters listed together, and kept with the choice.
  Boolean serialNumberShared = false;
};
