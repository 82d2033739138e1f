// SPDX-License-Identifier: GPL-3.0-or-later
#include "Files.h"
#include "MacMemory.h"
#include "SimpleApp.h"

OSErr SimpleApp::DoReadFile(FSRef* fileRef, Handle* data) {
  HFSUniStr255 forkName;
  OSErr result = FSGetDataForkName(&forkName);
  if (result != noErr) return result;

  FSIORefNum fork = 0;
  result = FSOpenFork(fileRef, forkName.length, forkName.unicode, fsRdPerm, &fork);
  if (result != noErr) return result;

  // Without a position and a size there is nothing sound to allocate or
  // read: a file of 2 GiB or more has no 32-bit size and ends here.
  SInt32 size = 0;
  result = SetFPos(fork, fsFromStart, 0);
  if (result == noErr) result = GetEOF(fork, &size);

  if (result == noErr) {
    *data = NewHandle(size);
    if (*data == nullptr) {
      result = MemError();
      if (result == noErr) result = memFullErr;
    } else {
      HLockHi(*data);
      SInt32 count = size;
      result = FSRead(fork, &count, **data);
      HUnlock(*data);
      if (result == noErr && count != size) result = eofErr;
      if (result != noErr) {
        DisposeHandle(*data);
        *data = nullptr;
      }
    }
  }

  FSClose(fork);
  return result;
}
