// SPDX-License-Identifier: GPL-3.0-or-later
// Handles over the C heap. A handle is the address of the master pointer,
// which is the first member of a block record that also keeps the size and
// the lock state; the data lives in a separate allocation so that the master
// pointer itself never moves.
#include "MacMemory.h"
#include "toolbox/testing.h"

#include <cstdlib>
#include <cstring>

namespace {

struct Block {
  char* data;  // must stay first: a Handle is &Block::data
  Size size;
  bool locked;
};

OSErr gLastMemError = noErr;
int gFailCountdown = 0;
long gLiveHandles = 0;

Block* BlockOf(Handle h) { return reinterpret_cast<Block*>(h); }

// True when this allocation is the one the test seam asked to fail.
bool SeamFails() {
  if (gFailCountdown <= 0) return false;
  return --gFailCountdown == 0;
}

// At least one byte, so an empty block still has a valid master pointer.
char* AllocateData(Size size) { return static_cast<char*>(std::calloc(size > 0 ? size_t(size) : 1, 1)); }

}  // namespace

namespace platform::testing {

void FailNthAllocation(int n) { gFailCountdown = n > 0 ? n : 0; }
long LiveHandleCount() { return gLiveHandles; }

}  // namespace platform::testing

Handle NewHandle(Size size) {
  if (size < 0) {
    gLastMemError = paramErr;
    return nullptr;
  }
  if (SeamFails()) {
    gLastMemError = memFullErr;
    return nullptr;
  }
  auto* block = static_cast<Block*>(std::malloc(sizeof(Block)));
  char* data = block ? AllocateData(size) : nullptr;
  if (!data) {
    std::free(block);
    gLastMemError = memFullErr;
    return nullptr;
  }
  *block = Block{data, size, false};
  ++gLiveHandles;
  gLastMemError = noErr;
  return &block->data;
}

void SetHandleSize(Handle h, Size newSize) {
  if (!h) {
    gLastMemError = nilHandleErr;
    return;
  }
  if (newSize < 0) {
    gLastMemError = paramErr;
    return;
  }
  Block* block = BlockOf(h);
  if (newSize <= block->size) {
    block->size = newSize;  // shrinking never moves the block
    gLastMemError = noErr;
    return;
  }
  if (block->locked) {
    gLastMemError = memWZErr;
    return;
  }
  if (SeamFails()) {
    gLastMemError = memFullErr;
    return;
  }
  char* grown = static_cast<char*>(std::realloc(block->data, size_t(newSize)));
  if (!grown) {
    gLastMemError = memFullErr;
    return;
  }
  std::memset(grown + block->size, 0, size_t(newSize - block->size));
  block->data = grown;
  block->size = newSize;
  gLastMemError = noErr;
}

Size GetHandleSize(Handle h) {
  if (!h) {
    gLastMemError = nilHandleErr;
    return 0;
  }
  gLastMemError = noErr;
  return BlockOf(h)->size;
}

void HLock(Handle h) {
  if (!h) {
    gLastMemError = nilHandleErr;
    return;
  }
  BlockOf(h)->locked = true;
  gLastMemError = noErr;
}

void HLockHi(Handle h) { HLock(h); }

void HUnlock(Handle h) {
  if (!h) {
    gLastMemError = nilHandleErr;
    return;
  }
  BlockOf(h)->locked = false;
  gLastMemError = noErr;
}

void DisposeHandle(Handle h) {
  if (!h) {
    gLastMemError = nilHandleErr;
    return;
  }
  Block* block = BlockOf(h);
  std::free(block->data);
  std::free(block);
  --gLiveHandles;
  gLastMemError = noErr;
}

OSErr MemError() { return gLastMemError; }
