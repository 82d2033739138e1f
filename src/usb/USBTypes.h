// The record that names one supported USB cutter: the row of the known
// devices it matched, and its registry name.
#pragma once

#include "IOKitLib.h"
#include "MacTypes.h"

struct USBDeviceInfoRecord {
  UInt8 interfaceClass;
  UInt16 vendorID;
  UInt16 productID;
  io_name_t deviceName;
};
