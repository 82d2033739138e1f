// SPDX-License-Identifier: GPL-3.0-or-later
// How every job writes to a cutter, the window's and the send programs'
// alike: at most kUSBChunkSize bytes a write, one write in flight (the next
// starts only after the completion of the one before), and a chunk shorter
// than a whole one, the end of the job, filled with zero bytes up to the
// next multiple of kUSBFillQuantum. The cutters take a job in whole
// quanta; the zeros are no command to them.
#pragma once

#include "MacTypes.h"

inline constexpr UInt32 kUSBChunkSize = 256;
inline constexpr UInt32 kUSBFillQuantum = 32;

// Fills the chunk of `length` job bytes at `chunk` (room for kUSBChunkSize)
// as the rule asks and returns the number of bytes to write: `length` and
// the zeros after it.
UInt32 FillUSBChunk(unsigned char* chunk, UInt32 length);
