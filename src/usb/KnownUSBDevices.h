// SPDX-License-Identifier: GPL-3.0-or-later
// The supported cutters, tried in this order: the one table of them. Each row
// is the record discovery copies for a matching device, with the model
// words that label it for people and the maker's name that print servers
// want.
#pragma once

#include "USBTypes.h"

struct KnownUSBDevice {
  USBDeviceInfoRecord record;  // interface class, vendor, product; no name or place
  const char* model;           // the first words of the menu label: "Roland"
  const char* make;            // the maker as a device ID names it: "Roland", "Summa"
};

inline constexpr int kKnownUSBDeviceCount = 2;
extern const KnownUSBDevice kKnownUSBDevices[kKnownUSBDeviceCount];

// The row whose vendor and product both equal these; null for none.
const KnownUSBDevice* FindKnownUSBDevice(UInt16 vendorID, UInt16 productID);

// The label of a discovered cutter, as the USB Device menu, the status line,
// the alerts and the command-line sender show it: the model words of its
// row, then "-" and its registry name when it has one ("Roland-GS-24"),
// its controls written out as ShownText does: the name is the device's own.
// The name is read only up to its 127 characters, so a name that lost its
// NUL cannot run past the record; the label is cut at 255 bytes.
void BuildUSBDeviceLabel(const USBDeviceInfoRecord& device, char label[256]);

// The label of entry `index` of a list of `count` discovered cutters: its
// BuildUSBDeviceLabel label, unchanged when no other entry has the same one;
// else told apart by its serial number ("Roland-GS-24 (serial number
// RX-100)", shown as ShownText shows it), or by its USB port when it has
// none or shares it ("Roland-GS-24 (USB port 1-2)"). The menu, the status line, the progress dialog, the
// alerts and the command-line sender all show this one.
void BuildDistinctUSBDeviceLabel(const USBDeviceInfoRecord* devices, SInt16 count, SInt16 index, char label[256]);
