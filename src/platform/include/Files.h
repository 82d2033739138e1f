// SPDX-License-Identifier: GPL-3.0-or-later
// The File Manager calls the program reads its input file with.
//
// On Linux a file's data fork is its contents. An FSRef names a file the
// user chose: inside it is a number the platform gave to that file's path,
// never the path itself. Forks are only ever opened for reading.
#pragma once

#include "MacTypes.h"

// Opaque to the program; copy it by value (for instance out of a Navigation
// reply). A zero-filled FSRef names no file.
struct FSRef {
  UInt8 hidden[80];
};

using FSIORefNum = SInt16;

// Permissions of FSOpenFork.
enum : SInt8 {
  fsCurPerm = 0,
  fsRdPerm = 1,
  fsWrPerm = 2,
  fsRdWrPerm = 3,
};

// Position modes of SetFPos.
enum : short {
  fsAtMark = 0,
  fsFromStart = 1,
  fsFromLEOF = 2,
  fsFromMark = 3,
};

// File Manager result codes beyond the common ones in MacTypes.h.
enum : OSErr {
  bdNamErr = -37,           // the path is too long
  tmfoErr = -42,            // too many files open
  wrPermErr = -61,          // the fork may only be read
  notAFileErr = -1302,      // a directory or a device, not a file
  fsDataTooBigErr = -1310,  // the file is too large (2 GiB or more) for a 32-bit size
};

// The FSRef of an existing file or folder named by the NUL-terminated path;
// *isDirectory (when not null) tells which. fnfErr when nothing is there,
// paramErr for null arguments. Nothing is opened.
OSStatus FSPathMakeRef(const UInt8* path, FSRef* ref, Boolean* isDirectory);
// The absolute path of `ref`, NUL-terminated, into `path`. paramErr for an
// invalid ref or a null buffer, bdNamErr when it does not fit in maxPathSize.
OSStatus FSRefMakePath(const FSRef* ref, UInt8* path, UInt32 maxPathSize);

// The name of the data fork; fills in the name and returns noErr.
OSErr FSGetDataForkName(HFSUniStr255* dataForkName);

// Opens the fork `forkName` of the file `ref` and gives its reference number
// in *forkRefNum (untouched on failure). Only the data fork exists
// (fnfErr for any other name) and only fsRdPerm and fsCurPerm are granted
// (wrPermErr otherwise). Directories, devices and pipes are no files
// (notAFileErr): they are refused before anything opens them, so a FIFO's
// writer or a tty's modem lines never notice. An invalid ref is paramErr; the
// file's system errors come back as File Manager codes (fnfErr, permErr,
// tmfoErr, ioErr, ...).
OSErr FSOpenFork(const FSRef* ref, UniCharCount forkNameLength, const UniChar* forkName, SInt8 permissions,
                 FSIORefNum* forkRefNum);

// Moves the fork's position. posErr before the start or beyond 2 GiB;
// rfNumErr for a fork that is not open.
OSErr SetFPos(FSIORefNum refNum, short posMode, SInt32 posOff);

// The fork's length in *logEOF. A file of 2 GiB or more has no 32-bit
// length: fsDataTooBigErr, and *logEOF is set to 0.
OSErr GetEOF(FSIORefNum refNum, SInt32* logEOF);

// Reads *count bytes from the fork's position into `buffer` and advances the
// position. *count becomes the number of bytes read; eofErr when the file
// ended before *count bytes. A count of 0 reads nothing and succeeds.
OSErr FSRead(FSIORefNum refNum, SInt32* count, void* buffer);

// Closes the fork; rfNumErr when it was not open.
OSErr FSClose(FSIORefNum refNum);
