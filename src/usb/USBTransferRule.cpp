// SPDX-License-Identifier: GPL-3.0-or-later
#include "USBTransferRule.h"

#include <cstring>

UInt32 FillUSBChunk(unsigned char* chunk, UInt32 length) {
  if (length == 0 || length >= kUSBChunkSize || length % kUSBFillQuantum == 0) return length;
  const UInt32 fill = kUSBFillQuantum - length % kUSBFillQuantum;
  std::memset(chunk + length, 0, fill);
  return length + fill;
}
