// SPDX-License-Identifier: GPL-3.0-or-later
#include "JobInput.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace send {
namespace {

// A watched file's block: one read and one fstat for 64 of the cutter's
// 256-byte chunks or 4 serial ones.
constexpr size_t kBlockSize = 16 * 1024;
constexpr size_t kLargestBlockSize = 1024 * 1024;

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
    startOffset_ = here < 0 ? 0 : here;
    if (here >= 0 && start_->size >= here) {
      copySize_ = std::uint64_t(start_->size - here);
      total_ = copySize_ * std::uint64_t(seekable_ ? copiesLeft_ : 1);
      block_.resize(kBlockSize);
    } else {
      start_.reset();  // read past its end already: nothing to hold it to
    }
  }
  if (!seekable_) copiesLeft_ = 1;
}

long JobInput::ReadChunk(unsigned char* buffer, size_t size, const std::function<bool()>& cancelled, bool& endOfCopy) {
  endOfCopy = false;
  if (changed_) return kFileChanged;
  if (start_) return ReadWatched(buffer, size, endOfCopy);
  size_t got = 0;
  if (peekedNext_ < peeked_.size()) {
    got = std::min(size, peeked_.size() - peekedNext_);
    std::memcpy(buffer, peeked_.data() + peekedNext_, got);
    peekedNext_ += got;
  }
  while (got < size) {
    if (copiesLeft_ == 0) break;
    // A terminal's end (Ctrl+D) comes once: the peek's stands for it.
    const ssize_t n = peekedEnd_ ? 0 : read(fd_, buffer + got, size - got);
    if (n > 0) {
      got += size_t(n);
      continue;
    }
    if (n < 0 && errno == EINTR) {
      if (cancelled && cancelled()) break;
      continue;
    }
    if (n < 0) return -errno;
    // The end of the input: one copy only, as it cannot be read again.
    --copiesLeft_;
    endOfCopy = true;
    break;
  }
  return long(got);
}

std::vector<unsigned char> JobInput::Peek(size_t size, const std::function<bool()>& cancelled) {
  std::vector<unsigned char> first(size);
  size_t got = 0;
  if (start_) {
    while (got < size) {
      const ssize_t n = pread(fd_, first.data() + got, size - got, startOffset_ + off_t(got));
      if (n < 0 && errno == EINTR && !(cancelled && cancelled())) continue;
      if (n <= 0) break;
      got += size_t(n);
    }
    first.resize(got);
    return first;
  }
  // A pipe: what is read here is the job's start, kept for ReadChunk. Its
  // end is left for ReadChunk to meet again.
  while (peeked_.size() < size) {
    const size_t had = peeked_.size();
    peeked_.resize(size);
    const ssize_t n = read(fd_, peeked_.data() + had, size - had);
    peeked_.resize(had + size_t(n > 0 ? n : 0));
    if (n < 0 && errno == EINTR && !(cancelled && cancelled())) continue;
    peekedEnd_ = n == 0;
    if (n <= 0) break;
  }
  return peeked_;
}

long JobInput::ReadBlock() {
  blockNext_ = blockEnd_ = 0;
  ssize_t n;
  do {
    n = read(fd_, block_.data(), block_.size());
  } while (n < 0 && errno == EINTR);
  if (n < 0) return -errno;
  copyRead_ += std::uint64_t(n);
  // Bytes past the size it had are another job's, a copy that ends short of
  // it is not the job, and a write shows in the times.
  if (copyRead_ > copySize_ || (n == 0 && copyRead_ != copySize_) || !StillAsAtStart()) {
    changed_ = true;
    return kFileChanged;
  }
  blockEnd_ = size_t(n);
  return long(n);
}

long JobInput::ReadWatched(unsigned char* buffer, size_t size, bool& endOfCopy) {
  // A reader that asks for more than a block at a time (the network's large
  // chunks) gets blocks of its size: still one read and one fstat each.
  if (blockNext_ == blockEnd_ && size > block_.size() && size <= kLargestBlockSize) block_.resize(size);
  size_t got = 0;
  while (got < size && copiesLeft_ > 0) {
    if (blockNext_ == blockEnd_) {
      const long read = ReadBlock();
      if (read < 0) return read;
      if (read == 0) {
        // The end of this copy: start the next one from the top, after the
        // caller has had these bytes as the copy's last.
        --copiesLeft_;
        copyRead_ = 0;
        if (copiesLeft_ > 0 && lseek(fd_, 0, SEEK_SET) != 0) return -errno;
        if (got > 0 || copiesLeft_ == 0) {
          endOfCopy = true;
          break;
        }
        continue;
      }
    }
    const size_t take = std::min(size - got, blockEnd_ - blockNext_);
    std::memcpy(buffer + got, block_.data() + blockNext_, take);
    blockNext_ += take;
    got += take;
  }
  return long(got);
}

}  // namespace send
