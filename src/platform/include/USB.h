// SPDX-License-Identifier: GPL-3.0-or-later
// USB descriptor records and the pipe constants the USB interfaces use.
#pragma once

#include "MacTypes.h"

// Pipe directions.
enum : UInt8 { kUSBOut = 0, kUSBIn = 1, kUSBNone = 2, kUSBAnyDirn = 3 };
// Pipe transfer types.
enum : UInt8 { kUSBControl = 0, kUSBIsoc = 1, kUSBBulk = 2, kUSBInterrupt = 3, kUSBAnyType = 0xFF };

// The standard configuration descriptor, as on the wire (wTotalLength in host order).
#pragma pack(push, 1)
struct IOUSBConfigurationDescriptor {
  UInt8 bLength;
  UInt8 bDescriptorType;
  UInt16 wTotalLength;
  UInt8 bNumInterfaces;
  UInt8 bConfigurationValue;
  UInt8 iConfiguration;
  UInt8 bmAttributes;
  UInt8 MaxPower;
};
#pragma pack(pop)
using IOUSBConfigurationDescriptorPtr = IOUSBConfigurationDescriptor*;

// Any field of a find request that holds this value matches everything.
inline constexpr UInt16 kIOUSBFindInterfaceDontCare = 0xFFFF;

struct IOUSBFindInterfaceRequest {
  UInt16 bInterfaceClass;
  UInt16 bInterfaceSubClass;
  UInt16 bInterfaceProtocol;
  UInt16 bAlternateSetting;
};
