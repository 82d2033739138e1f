// SPDX-License-Identifier: GPL-3.0-or-later
// Where a cutter is plugged in, in two forms: the registry's location (bus
// in the top byte, then one nibble a port, the root hub's first) and the
// port path that people, URIs and the settings file use ("1-2.4": bus 1,
// port 2 of the root hub, port 4 of the hub there). Only the port path is
// whole: a hub of more than 15 ports gives numbers that no nibble holds.
#pragma once

#include "MacTypes.h"
#include "USBTypes.h"

// The path of `locationID`; "" when the location names no port.
void USBPortPath(UInt32 locationID, char path[kUSBPortPathSize]);
// The port path of `device`: the one discovery read, else its location's;
// "" when neither names a port.
void USBDevicePortPath(const USBDeviceInfoRecord& device, char path[kUSBPortPathSize]);
// Whether `path` is a port path: a bus of 1 to 255, then one to seven ports
// of 1 to 255 ("1-2", "1-16.3"), in decimal without leading zeros.
Boolean IsUSBPortPath(const char* path);
// The location of `path`; false, with *locationID untouched, when the path
// is not one that a location can hold (a bus of 1 to 255, one to six ports
// of 1 to 15).
Boolean USBLocationFromPortPath(const char* path, UInt32* locationID);

// Whether `found`, a cutter discovery listed, is the cutter `chosen` names:
// the same model, and the same serial number when `chosen` has one, else the
// same place. A serial number that another cutter of the model gives too
// names neither: then the place must be the same as well. `chosen` says so
// when it was seen shared (serialNumberShared); `others` (the whole list
// `found` is in, `count` entries) says whether it is shared now.
Boolean IsChosenCutter(const USBDeviceInfoRecord& chosen, const USBDeviceInfoRecord& found,
                       const USBDeviceInfoRecord* others, SInt16 count);

// Sets serialNumberShared on each of the `count` cutters whose serial
// number another of them, of the same model, gives too; clears it on the
// others.
void MarkSharedSerialNumbers(USBDeviceInfoRecord* devices, SInt16 count);
