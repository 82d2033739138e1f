// SPDX-License-Identifier: GPL-3.0-or-later
// Where the bytes of a job come from, for the transfer core: the window's
// file loaded into a handle, or the send programs' job input (a file or
// standard input, streamed).
#pragma once

#include <climits>
#include <cstddef>

namespace transfer {

class ByteSource {
 public:
  // Read's answer once the input is no longer the job it was at the start
  // (a file written to while it goes): nothing more of it is handed out.
  static constexpr long kChanged = LONG_MIN;

  virtual ~ByteSource() = default;
  // Up to `size` bytes into `buffer`. A source that can give `size` bytes
  // gives them all; a shorter answer ends a copy of the job (the USB rule
  // fills such a chunk). Returns the count, 0 at the end of the job, -errno,
  // or kChanged.
  virtual long Read(unsigned char* buffer, size_t size) = 0;
};

// Bytes held in memory (the window's handle, locked by its owner for the
// transfer).
class MemorySource final : public ByteSource {
 public:
  MemorySource(const void* bytes, size_t size) : bytes_(static_cast<const unsigned char*>(bytes)), size_(size) {}
  long Read(unsigned char* buffer, size_t size) override;

 private:
  const unsigned char* bytes_;
  size_t size_;
  size_t next_ = 0;
};

}  // namespace transfer
