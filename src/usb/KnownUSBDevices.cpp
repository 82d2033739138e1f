// SPDX-License-Identifier: GPL-3.0-or-later
#include "KnownUSBDevices.h"

#include <cstring>

const KnownUSBDevice kKnownUSBDevices[kKnownUSBDeviceCount] = {
    {{7, 2933, 770, "", 0}, "Roland", "Roland"},      // 0x0B75:0x0302, USB printer class
    {{255, 2463, 256, "", 0}, "Summa Cut", "Summa"},  // 0x099F:0x0100, vendor-specific class
};

const KnownUSBDevice* FindKnownUSBDevice(UInt16 vendorID, UInt16 productID) {
  for (const KnownUSBDevice& row : kKnownUSBDevices)
    if (row.record.vendorID == vendorID && row.record.productID == productID) return &row;
  return nullptr;
}

void BuildUSBDeviceLabel(const USBDeviceInfoRecord& device, char label[256]) {
  // A record copied from a row knows its model by the row's vendor.
  const char* model = "Unknown Device";
  for (const KnownUSBDevice& row : kKnownUSBDevices) {
    if (row.record.vendorID == device.vendorID) {
      model = row.model;
      break;
    }
  }
  std::strcpy(label, model);
  const size_t nameLength = strnlen(device.deviceName, sizeof(device.deviceName) - 1);
  if (nameLength > 0) {
    std::strcat(label, "-");
    std::strncat(label, device.deviceName, nameLength);
  }
}
