// SPDX-License-Identifier: GPL-3.0-or-later
// The job as the send loop reads it: a file or standard input, streamed in
// chunks and never loaded whole, as many copies as asked for when the input
// can be read again from its start.
//
// A regular file is watched while it is read: a file that ends early, grows
// or is written to while it goes out would leave the cutter with part of one
// job and part of another, so the reads then stop with kFileChanged. Its size
// and times are taken at the start and looked at again every few KiB and at
// the end of each copy. Pipes, FIFOs and terminals have no size to hold them
// to and are read as they come.
#pragma once

#include <sys/types.h>

#include <climits>
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <functional>
#include <optional>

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

  int fd_;
  int copiesLeft_;
  bool seekable_ = false;
  std::optional<std::uint64_t> total_;
  std::optional<FileState> start_;  // set for a regular file only
  std::uint64_t copySize_ = 0;      // the bytes one copy holds
  std::uint64_t copyRead_ = 0;      // of the current copy, read so far
  std::uint64_t sinceLook_ = 0;     // bytes read since the file was last looked at
  bool changed_ = false;
};

}  // namespace send
