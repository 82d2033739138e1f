// SPDX-License-Identifier: GPL-3.0-or-later
// The job as the send loop reads it: a file or standard input, streamed in
// chunks and never loaded whole, as many copies as asked for when the input
// can be read again from its start.
//
// A regular file is watched while it is read: a file that ends early, grows
// or is written to while it goes out would leave the cutter with part of one
// job and part of another, so the reads then stop with kFileChanged. It is
// read in blocks, and its size and times are looked at after each block's
// read: a write that the read saw has moved them by then, so no byte of a
// changed file is handed out. Pipes, FIFOs and terminals have no size to
// hold them to and are read as they come.
#pragma once

#include <sys/types.h>

#include <climits>
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <functional>
#include <optional>
#include <vector>

namespace send {

class JobInput {
 public:
  // ReadChunk's answer once the file is no longer the one it was at the start.
  static constexpr long kFileChanged = LONG_MIN;

  // Reads from `fd` (not owned). `copies` above 1 needs a file that can be
  // read again from the start (lseek); the caller checks CanRepeat().
  JobInput(int fd, int copies = 1);

  // True when `fd` is a file that can be read again from the start.
  bool CanRepeat() const { return seekable_; }
  // The bytes of all copies together when the input is a regular file.
  std::optional<std::uint64_t> Total() const { return total_; }

  // Reads up to `size` bytes of the current copy into `buffer`, waiting
  // until it has them all, the copy ends or `cancelled` says stop. Returns
  // the number read (0 once every copy has been read), -errno, or
  // kFileChanged (and from then on always that). `endOfCopy` tells whether
  // the current copy ended with these bytes.
  long ReadChunk(unsigned char* buffer, size_t size, const std::function<bool()>& cancelled, bool& endOfCopy);

  // The final check, once the device has taken the last byte: a write after
  // the last block was read shows only here. True for input with nothing to
  // hold it to (a pipe).
  bool Unchanged() const { return !start_ || StillAsAtStart(); }

  // The job's first bytes (up to `size`), looked at before it is sent and
  // still handed out by ReadChunk: a regular file's are read where the job
  // starts without moving the file's offset; a pipe's are read and kept.
  // Waits until it has `size` bytes, the input ends or `cancelled` says
  // stop. Call it before the first ReadChunk. Returns the bytes, or fewer
  // (none) when the read failed: the send then meets the failure itself.
  std::vector<unsigned char> Peek(size_t size, const std::function<bool()>& cancelled);

 private:
  // What shows that a regular file was changed: a write moves its
  // modification time, a truncation or a write its status change time.
  struct FileState {
    off_t size = 0;
    timespec modified{};
    timespec statusChanged{};
  };
  static std::optional<FileState> StateOf(int fd);
  bool StillAsAtStart() const;
  long ReadWatched(unsigned char* buffer, size_t size, bool& endOfCopy);
  // Reads the next block of a watched file: its size, 0 at the end of a copy
  // that came whole, -errno, or kFileChanged.
  long ReadBlock();

  int fd_;
  int copiesLeft_;
  bool seekable_ = false;
  std::optional<std::uint64_t> total_;
  std::optional<FileState> start_;  // set for a regular file only
  std::uint64_t copySize_ = 0;      // the bytes one copy holds
  std::uint64_t copyRead_ = 0;      // of the current copy, read so far
  std::vector<unsigned char> block_;
  size_t blockNext_ = 0;  // the next byte of block_ to hand out
  size_t blockEnd_ = 0;
  bool changed_ = false;
  off_t startOffset_ = 0;              // where a regular file's job starts
  std::vector<unsigned char> peeked_;  // a pipe's first bytes, handed out first
  size_t peekedNext_ = 0;
  bool peekedEnd_ = false;  // the pipe ended within the peek
};

}  // namespace send
