// SPDX-License-Identifier: GPL-3.0-or-later
#include "KnownUSBDevices.h"

const USBDeviceInfoRecord kKnownUSBDevices[kKnownUSBDeviceCount] = {
    {7, 2933, 770, "", 0},    // Roland, USB printer class
    {255, 2463, 256, "", 0},  // Summa Cut, vendor-specific class
};
