// SPDX-License-Identifier: GPL-3.0-or-later
#include "USBPortPath.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

void USBPortPath(UInt32 locationID, char path[kUSBPortPathSize]) {
  path[0] = '\0';
  int used = std::snprintf(path, kUSBPortPathSize, "%u-", unsigned(locationID >> 24));
  bool any = false;
  for (int shift = 20; shift >= 0; shift -= 4) {
    const unsigned port = (locationID >> shift) & 0xF;
    if (port == 0) break;
    used += std::snprintf(path + used, size_t(kUSBPortPathSize - used), any ? ".%u" : "%u", port);
    any = true;
  }
  if (!any) path[0] = '\0';
}

void USBDevicePortPath(const USBDeviceInfoRecord& device, char path[kUSBPortPathSize]) {
  const size_t length = strnlen(device.portPath, sizeof device.portPath);
  if (length > 0 && length < sizeof device.portPath) {
    std::memcpy(path, device.portPath, length + 1);
    return;
  }
  USBPortPath(device.locationID, path);
}

namespace {

// The decimal number at `text` (1 to `largest`, no leading zero) and where
// it ends; false when there is none.
bool ReadNumber(const char* text, unsigned long largest, unsigned long* value, const char** end) {
  if (*text < '1' || *text > '9') return false;
  char* stop = nullptr;
  *value = std::strtoul(text, &stop, 10);
  *end = stop;
  return stop - text <= 3 && *value >= 1 && *value <= largest;
}

// The bus and ports of a port path; false for any other text.
bool ParsePortPath(const char* path, unsigned long* bus, unsigned long ports[7], int* count) {
  if (path == nullptr) return false;
  const char* end = nullptr;
  if (!ReadNumber(path, 255, bus, &end) || *end != '-') return false;
  *count = 0;
  for (const char* next = end + 1;; next = end + 1) {
    if (*count == 7 || !ReadNumber(next, 255, &ports[*count], &end)) return false;
    ++*count;
    if (*end == '\0') return true;
    if (*end != '.') return false;
  }
}

}  // namespace

Boolean IsUSBPortPath(const char* path) {
  unsigned long bus = 0;
  unsigned long ports[7];
  int count = 0;
  return ParsePortPath(path, &bus, ports, &count);
}

Boolean USBLocationFromPortPath(const char* path, UInt32* locationID) {
  unsigned long bus = 0;
  unsigned long ports[7];
  int count = 0;
  if (!ParsePortPath(path, &bus, ports, &count) || count > 6) return false;
  UInt32 location = UInt32(bus) << 24;
  for (int level = 0; level < count; ++level) {
    if (ports[level] > 15) return false;
    location |= UInt32(ports[level]) << (20 - 4 * level);
  }
  *locationID = location;
  return true;
}

namespace {

bool SameModel(const USBDeviceInfoRecord& a, const USBDeviceInfoRecord& b) {
  return a.vendorID == b.vendorID && a.productID == b.productID;
}

bool SameSerialNumber(const USBDeviceInfoRecord& a, const USBDeviceInfoRecord& b) {
  return strncmp(a.serialNumber, b.serialNumber, sizeof a.serialNumber) == 0;
}

// Both at one place: by their port paths when both know theirs, else by
// their locations (a location of 0 names no place).
bool SamePlace(const USBDeviceInfoRecord& a, const USBDeviceInfoRecord& b) {
  char pathA[kUSBPortPathSize];
  char pathB[kUSBPortPathSize];
  USBDevicePortPath(a, pathA);
  USBDevicePortPath(b, pathB);
  if (pathA[0] != '\0' && pathB[0] != '\0') return std::strcmp(pathA, pathB) == 0;
  return a.locationID != 0 && a.locationID == b.locationID;
}

}  // namespace

Boolean IsChosenCutter(const USBDeviceInfoRecord& chosen, const USBDeviceInfoRecord& found,
                       const USBDeviceInfoRecord* others, SInt16 count) {
  if (!SameModel(found, chosen)) return false;
  if (chosen.serialNumber[0] == '\0') return SamePlace(found, chosen);
  if (!SameSerialNumber(found, chosen)) return false;
  if (chosen.serialNumberShared) return SamePlace(found, chosen);
  // A number that more than one attached cutter gives names none of them.
  int sharing = 0;
  for (SInt16 i = 0; i < count; ++i)
    if (SameModel(others[i], chosen) && SameSerialNumber(others[i], chosen)) ++sharing;
  return sharing <= 1 || SamePlace(found, chosen);
}

void MarkSharedSerialNumbers(USBDeviceInfoRecord* devices, SInt16 count) {
  for (SInt16 i = 0; i < count; ++i) {
    devices[i].serialNumberShared = false;
    if (devices[i].serialNumber[0] == '\0') continue;
    for (SInt16 j = 0; j < count; ++j)
      if (j != i && SameModel(devices[i], devices[j]) && SameSerialNumber(devices[i], devices[j]))
        devices[i].serialNumberShared = true;
  }
}
