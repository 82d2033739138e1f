// SPDX-License-Identifier: GPL-3.0-or-later
// The one count of a list handle's records for the program.
#include "SimpleApp.h"

#include "MacMemory.h"

SInt16 EntriesInList(Handle list, Size recordSize) {
  if (list == nullptr) return 0;
  Size entries = GetHandleSize(list) / recordSize;
  return entries > 0x7FFF ? SInt16(0x7FFF) : SInt16(entries);
}
