// SPDX-License-Identifier: GPL-3.0-or-later
// The supported cutters, tried in this order.
#pragma once

#include "USBTypes.h"

inline constexpr int kKnownUSBDeviceCount = 2;
extern const USBDeviceInfoRecord kKnownUSBDevices[kKnownUSBDeviceCount];
