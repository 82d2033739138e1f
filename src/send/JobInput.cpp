// SPDX-License-Identifier: GPL-3.0-or-later
#include "JobInput.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace send {

JobInput::JobInput(int fd, int copies) : fd_(fd), copiesLeft_(copies < 1 ? 1 : copies) {
  struct stat info {};
  if (fstat(fd_, &info) == 0 && S_ISREG(info.st_mode)) {
    const off_t here = lseek(fd_, 0, SEEK_CUR);
    seekable_ = here == 0;
    if (here >= 0 && info.st_size >= here)
      total_ = std::uint64_t(info.st_size - here) * std::uint64_t(seekable_ ? copiesLeft_ : 1);
  }
  if (!seekable_) copiesLeft_ = 1;
}

long JobInput::ReadChunk(unsigned char* buffer, size_t size, const std::function<bool()>& cancelled, bool& endOfCopy) {
  endOfCopy = false;
  size_t got = 0;
  while (got < size) {
    if (copiesLeft_ == 0) break;
    const ssize_t n = read(fd_, buffer + got, size - got);
    if (n > 0) {
      got += size_t(n);
      continue;
    }
    if (n < 0 && errno == EINTR) {
      if (cancelled && cancelled()) break;
      continue;
    }
    if (n < 0) return -errno;
    // The end of this copy: start the next one from the top, after the
    // caller has had these bytes as the copy's last.
    --copiesLeft_;
    if (copiesLeft_ > 0 && lseek(fd_, 0, SEEK_SET) != 0) return -errno;
    if (got > 0 || copiesLeft_ == 0) {
      endOfCopy = true;
      break;
    }
  }
  return long(got);
}

}  // namespace send
