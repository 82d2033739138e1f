// SPDX-License-Identifier: GPL-3.0-or-later
#include "ByteSource.h"

#include <algorithm>
#include <cstring>

namespace transfer {

long MemorySource::Read(unsigned char* buffer, size_t size) {
  const size_t length = std::min(size, size_ - next_);
  if (length > 0) std::memcpy(buffer, bytes_ + next_, length);
  next_ += length;
  return long(length);
}

}  // namespace transfer
