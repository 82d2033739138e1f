// SPDX-License-Identifier: GPL-3.0-or-later
// Relocatable memory blocks (handles).
//
// A handle is a pointer to a master pointer; the master pointer points at the
// block. A block may move when it is resized while unlocked, so pointers into
// it are only taken while it is locked. Every call sets MemError().
#pragma once

#include "MacTypes.h"

// A new block of `size` bytes (zero-filled), or null with MemError() memFullErr.
// A size of 0 gives a valid handle to an empty block.
Handle NewHandle(Size size);
// Resizes the block, keeping its contents up to the smaller size. A locked
// block that would have to move keeps its size and MemError() is memWZErr.
void SetHandleSize(Handle h, Size newSize);
// The block's size in bytes; 0 with MemError() nilHandleErr for a null handle.
Size GetHandleSize(Handle h);
void HLock(Handle h);
void HLockHi(Handle h);
void HUnlock(Handle h);
// Frees the block and the handle. A null handle is ignored (nilHandleErr).
void DisposeHandle(Handle h);
// The result of the last memory call, 0 on success.
OSErr MemError();
