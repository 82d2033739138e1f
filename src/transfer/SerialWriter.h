// SPDX-License-Identifier: GPL-3.0-or-later
// The one serial writer of every program: the job from a byte source to an
// open port, a chunk at a time. The port never blocks a write; the part of
// a chunk it did not take is offered again once it has room.
//
// A cancel flushes the port's output queue. What reached the line is then
// what was written less what the flush threw away (the queue's count just
// before the flush); a real port's flush empties its own FIFO too, so that
// count holds only as an upper bound there, but it is the closest the
// program can know.
#pragma once

#include "ByteSource.h"
#include "CSerialMacOSX.h"
#include "TransferHooks.h"

#include <vector>

namespace transfer {

class SerialWriter {
 public:
  // `connection` is open; the writer neither opens nor closes it.
  SerialWriter(CSerialMacOSX& connection, ByteSource& source, const TransferPace& pace, TransferHooks& hooks);

  // Writes until the source has all gone, a read or write failed or a hook
  // asked to stop (then flushes). The drain is the close's.
  TransferResult Run();

 private:
  CSerialMacOSX& connection_;
  ByteSource& source_;
  TransferHooks& hooks_;
  std::vector<unsigned char> buffer_;
};

// The count after the close: a close whose drain ran out of time leaves
// only an upper bound on what left the port.
void NoteSerialClose(TransferResult& result, SInt32 closed);

}  // namespace transfer
