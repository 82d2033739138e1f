// SPDX-License-Identifier: GPL-3.0-or-later
// Where a cutter is plugged in, in two forms: the registry's location (bus
// in the top byte, then one nibble a port, the root hub's first) and the
// port path that people, URIs and the settings file use ("1-2.4": bus 1,
// port 2 of the root hub, port 4 of the hub there).
#pragma once

#include "MacTypes.h"
#include "USBTypes.h"

enum { kUSBPortPathSize = 32 };

// The path of `locationID`; "" when the location names no port.
void USBPortPath(UInt32 locationID, char path[kUSBPortPathSize]);
// The location of `path`; false, with *locationID untouched, when the path
// is not one that a location can hold (a bus of 1 to 255, one to six ports
// of 1 to 15).
Boolean USBLocationFromPortPath(const char* path, UInt32* locationID);

// Whether `found`, a cutter discovery listed, is the cutter `chosen` names:
// the same model, and the same serial number when `chosen` has one, else the
// same place. Two cutters that give the same serial number are told apart by
// their place: `others` (the whole list `found` is in, `count` entries)
// says whether the number is shared.
Boolean IsChosenCutter(const USBDeviceInfoRecord& chosen, const USBDeviceInfoRecord& found,
                       const USBDeviceInfoRecord* others, SInt16 count);
