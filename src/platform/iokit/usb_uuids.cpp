// SPDX-License-Identifier: GPL-3.0-or-later
// The plug-in and USB interface ids. The byte values are our own; only their
// being distinct and constant matters.
#include "IOUSBLib.h"

namespace {

CFUUIDRef Make(UInt8 last) {
  return CFUUIDGetConstantUUIDWithBytes(kCFAllocatorDefault, 0x50, 0x4C, 0x4F, 0x54, 0x46, 0x45, 0x45, 0x44, 0x9A, 0x31,
                                        0x4B, 0x6E, 0x80, 0x12, 0x00, last);
}

}  // namespace

CFUUIDRef PlotfeedCFPlugInInterfaceID() { return Make(0x01); }
CFUUIDRef PlotfeedUSBDeviceUserClientTypeID() { return Make(0x10); }
CFUUIDRef PlotfeedUSBInterfaceUserClientTypeID() { return Make(0x11); }
CFUUIDRef PlotfeedUSBDeviceInterfaceID() { return Make(0x20); }
CFUUIDRef PlotfeedUSBInterfaceInterfaceID() { return Make(0x21); }
