// SPDX-License-Identifier: GPL-3.0-or-later
#include "JobInput.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace send {
namespace {

// How many bytes may be read between two looks at a regular file: one fstat
// per 16 of the cutter's 256-byte reads, one per serial chunk, and a change
// stops the job within this much of it.
constexpr std::uint64_t kLookEvery = 4096;

bool SameTime(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

}  // namespace

std::optional<JobInput::FileState> JobInput::StateOf(int fd) {
  struct stat info {};
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
  return FileState{info.st_size, info.st_mtim, info.st_ctim};
}

bool JobInput::StillAsAtStart() const {
  const std::optional<FileState> now = StateOf(fd_);
  return now && now->size == start_->size && SameTime(now->modified, start_->modified) &&
         SameTime(now->statusChanged, start_->statusChanged);
}

JobInput::JobInput(int fd, int copies) : fd_(fd), copiesLeft_(copies < 1 ? 1 : copies) {
  if ((start_ = StateOf(fd_))) {
    const off_t here = lseek(fd_, 0, SEEK_CUR);
    seekable_ = here == 0;
    if (here >= 0 && start_->size >= here) {
      copySize_ = std::uint64_t(start_->size - here);
      total_ = copySize_ * std::uint64_t(seekable_ ? copiesLeft_ : 1);
    } else {
      start_.reset();  // read past its end already: nothing to hold it to
    }
  }
  if (!seekable_) copiesLeft_ = 1;
}

long JobInput::ReadChunk(unsigned char* buffer, size_t size, const std::function<bool()>& cancelled, bool& endOfCopy) {
  endOfCopy = false;
  if (changed_) return kFileChanged;
  size_t got = 0;
  while (got < size) {
    if (copiesLeft_ == 0) break;
    const ssize_t n = read(fd_, buffer + got, size - got);
    if (n > 0) {
      got += size_t(n);
      if (start_) {
        copyRead_ += std::uint64_t(n);
        sinceLook_ += std::uint64_t(n);
        // Bytes past the size it had are another job's; a look every few
        // KiB finds a rewrite before the rest of the file goes.
        if (copyRead_ > copySize_ || (sinceLook_ >= kLookEvery && !StillAsAtStart())) {
          changed_ = true;
          return kFileChanged;
        }
        if (sinceLook_ >= kLookEvery) sinceLook_ = 0;
      }
      continue;
    }
    if (n < 0 && errno == EINTR) {
      if (cancelled && cancelled()) break;
      continue;
    }
    if (n < 0) return -errno;
    // The end of this copy: all of it, and from a file untouched since the
    // start, or the copy is not the job that was asked for.
    if (start_) {
      if (copyRead_ != copySize_ || !StillAsAtStart()) {
        changed_ = true;
        return kFileChanged;
      }
      copyRead_ = 0;
      sinceLook_ = 0;
    }
    // Start the next copy from the top, after the caller has had these
    // bytes as the copy's last.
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
