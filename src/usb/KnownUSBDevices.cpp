// SPDX-License-Identifier: GPL-3.0-or-later
#include "KnownUSBDevices.h"

#include "FilledText.h"
#include "LocalizedText.h"
#include "ShownText.h"
#include "USBPortPath.h"

#include <algorithm>
#include <cstring>
#include <string>

const KnownUSBDevice kKnownUSBDevices[kKnownUSBDeviceCount] = {
    {{7, 2933, 770, "", 0}, "Roland", "Roland"},      // 0x0B75:0x0302, USB printer class
    {{255, 2463, 256, "", 0}, "Summa Cut", "Summa"},  // 0x099F:0x0100, vendor-specific class
};

const KnownUSBDevice* FindKnownUSBDevice(UInt16 vendorID, UInt16 productID) {
  for (const KnownUSBDevice& row : kKnownUSBDevices)
    if (row.record.vendorID == vendorID && row.record.productID == productID) return &row;
  return nullptr;
}

namespace {

// Appends `text` to the label, cut to its 255 bytes before a character
// rather than inside one.
void AppendToLabel(char label[256], const std::string& text) {
  const size_t used = strnlen(label, 255);
  size_t length = std::min(text.size(), 255 - used);
  if (length < text.size()) {
    while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80) --length;
  }
  std::memcpy(label + used, text.data(), length);
  label[used + length] = '\0';
}

}  // namespace

void BuildUSBDeviceLabel(const USBDeviceInfoRecord& device, char label[256]) {
  // A record copied from a row knows its model by the row's vendor.
  const char* model = LocalizedText("USBDevices", "Unknown Device");
  for (const KnownUSBDevice& row : kKnownUSBDevices) {
    if (row.record.vendorID == device.vendorID) {
      model = row.model;
      break;
    }
  }
  std::strcpy(label, model);
  const size_t nameLength = strnlen(device.deviceName, sizeof(device.deviceName) - 1);
  if (nameLength > 0) AppendToLabel(label, "-" + ShownText(std::string_view(device.deviceName, nameLength)));
}

namespace {

size_t SerialNumberLength(const USBDeviceInfoRecord& device) {
  return strnlen(device.serialNumber, sizeof(device.serialNumber) - 1);
}

bool SameSerialNumber(const USBDeviceInfoRecord& a, const USBDeviceInfoRecord& b) {
  const size_t length = SerialNumberLength(a);
  return length == SerialNumberLength(b) && std::memcmp(a.serialNumber, b.serialNumber, length) == 0;
}

}  // namespace

void BuildDistinctUSBDeviceLabel(const USBDeviceInfoRecord* devices, SInt16 count, SInt16 index, char label[256]) {
  BuildUSBDeviceLabel(devices[index], label);
  bool labelShared = false;
  bool serialShared = false;
  for (SInt16 j = 0; j < count; ++j) {
    if (j == index) continue;
    char other[256];
    BuildUSBDeviceLabel(devices[j], other);
    if (std::strcmp(label, other) != 0) continue;
    labelShared = true;
    if (SameSerialNumber(devices[index], devices[j])) serialShared = true;
  }
  if (!labelShared) return;

  const size_t serialLength = SerialNumberLength(devices[index]);
  if (serialLength > 0 && !serialShared) {
    AppendToLabel(label, FilledText(LocalizedText("USBDevices", " (serial number %s)"),
                                    {ShownText(std::string_view(devices[index].serialNumber, serialLength))}));
    return;
  }
  char path[kUSBPortPathSize];
  USBDevicePortPath(devices[index], path);
  if (path[0] != '\0') AppendToLabel(label, FilledText(LocalizedText("USBDevices", " (USB port %s)"), {path}));
}
