// SPDX-License-Identifier: GPL-3.0-or-later
// The job as the send loop reads it: a file or standard input, streamed in
// chunks and never loaded whole, as many copies as asked for when the input
// can be read again from its start.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>

namespace send {

class JobInput {
 public:
  // Reads from `fd` (not owned). `copies` above 1 needs a file that can be
  // read again from the start (lseek); the caller checks CanRepeat().
  JobInput(int fd, int copies = 1);

  // True when `fd` is a file that can be read again from the start.
  bool CanRepeat() const { return seekable_; }
  // The bytes of all copies together when the input is a regular file.
  std::optional<std::uint64_t> Total() const { return total_; }

  // Reads up to `size` bytes of the current copy into `buffer`, waiting
  // until it has them all, the copy ends or `cancelled` says stop. Returns
  // the number read (0 once every copy has been read), or -errno. `endOfCopy`
  // tells whether the current copy ended with these bytes.
  long ReadChunk(unsigned char* buffer, size_t size, const std::function<bool()>& cancelled, bool& endOfCopy);

 private:
  int fd_;
  int copiesLeft_;
  bool seekable_ = false;
  std::optional<std::uint64_t> total_;
};

}  // namespace send
