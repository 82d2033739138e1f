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

Boolean USBLocationFromPortPath(const char* path, UInt32* locationID) {
  char* end = nullptr;
  if (path == nullptr || *path < '1' || *path > '9') return false;
  const unsigned long bus = std::strtoul(path, &end, 10);
  if (bus < 1 || bus > 255 || *end != '-') return false;
  UInt32 location = UInt32(bus) << 24;
  int shift = 20;
  const char* next = end + 1;
  for (;;) {
    if (shift < 0 || *next < '1' || *next > '9') return false;
    const unsigned long port = std::strtoul(next, &end, 10);
    if (port < 1 || port > 15) return false;
    location |= UInt32(port) << shift;
    shift -= 4;
    if (*end == '\0') break;
    if (*end != '.') return false;
    next = end + 1;
  }
  *locationID = location;
  return true;
}

namespace {

bool SameText(const char* a, const char* b, size_t size) { return strncmp(a, b, size) == 0; }

}  // namespace

Boolean IsChosenCutter(const USBDeviceInfoRecord& chosen, const USBDeviceInfoRecord& found,
                       const USBDeviceInfoRecord* others, SInt16 count) {
  if (found.vendorID != chosen.vendorID || found.productID != chosen.productID) return false;
  const size_t size = sizeof chosen.serialNumber;
  if (chosen.serialNumber[0] == '\0') return found.locationID == chosen.locationID;
  if (!SameText(found.serialNumber, chosen.serialNumber, size)) return false;
  // A number that more than one attached cutter gives names none of them.
  int sharing = 0;
  for (SInt16 i = 0; i < count; ++i)
    if (others[i].vendorID == chosen.vendorID && others[i].productID == chosen.productID &&
        SameText(others[i].serialNumber, chosen.serialNumber, size))
      ++sharing;
  return sharing <= 1 || found.locationID == chosen.locationID;
}
