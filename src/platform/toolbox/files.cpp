// SPDX-License-Identifier: GPL-3.0-or-later
// Forks on Linux: a fork reference number stands for a read-only file
// descriptor on a regular file, and nothing else is ever opened.
#include "Files.h"
#include "toolbox/file_refs.h"
#include "toolbox/testing.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <map>

namespace {

constexpr OSErr errFSForkNotFound = -1409;

// errno to File Manager codes, the one place where they are translated.
OSErr FileError(int error) {
  struct Row {
    int error;
    OSErr code;
  };
  static constexpr Row kTable[] = {
      {ENOENT, fnfErr},
      {ENOTDIR, fnfErr},
      {ELOOP, fnfErr},
      {EACCES, permErr},
      {EPERM, permErr},
      {EISDIR, notAFileErr},
      {ENXIO, notAFileErr},
      {ENODEV, notAFileErr},
      {EMFILE, tmfoErr},
      {ENFILE, tmfoErr},
      {ENOMEM, memFullErr},
      {ENAMETOOLONG, bdNamErr},
      {EOVERFLOW, fsDataTooBigErr},
      {EFBIG, fsDataTooBigErr},
      {EINVAL, paramErr},
      {EBADF, rfNumErr},
  };
  for (const Row& row : kTable)
    if (row.error == error) return row.code;
  return ioErr;
}

class Fork {
 public:
  explicit Fork(int fd) : fd_(fd) {}
  Fork(Fork&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  Fork(const Fork&) = delete;
  Fork& operator=(const Fork&) = delete;
  Fork& operator=(Fork&&) = delete;
  ~Fork() {
    if (fd_ >= 0) ::close(fd_);
  }
  int fd() const { return fd_; }
  // Closes now and reports the result, which the destructor cannot.
  int Close() {
    int result = ::close(fd_);
    fd_ = -1;
    return result;
  }

 private:
  int fd_;
};

struct ForkTable {
  std::map<FSIORefNum, Fork> forks;
  FSIORefNum next = 1;
  int attempts = 0;
};

ForkTable& Forks() {
  static ForkTable table;
  return table;
}

int FdOf(FSIORefNum refNum) {
  auto& forks = Forks().forks;
  auto found = forks.find(refNum);
  return found == forks.end() ? -1 : found->second.fd();
}

// A free positive reference number, or 0 when all are taken.
FSIORefNum FreeRefNum() {
  auto& table = Forks();
  for (int tries = 0; tries < SHRT_MAX; ++tries) {
    FSIORefNum candidate = table.next;
    table.next = candidate == SHRT_MAX ? 1 : FSIORefNum(candidate + 1);
    if (!table.forks.contains(candidate)) return candidate;
  }
  return 0;
}

}  // namespace

OSErr FSGetDataForkName(HFSUniStr255* dataForkName) {
  if (dataForkName == nullptr) return paramErr;
  // The data fork's name is empty, as it always was.
  dataForkName->length = 0;
  return noErr;
}

OSErr FSOpenFork(const FSRef* ref, UniCharCount forkNameLength, const UniChar* forkName, SInt8 permissions,
                 FSIORefNum* forkRefNum) {
  ++Forks().attempts;
  (void)forkName;
  const std::string* path = platform::files::PathOfRef(ref);
  if (path == nullptr || forkRefNum == nullptr) return paramErr;
  if (forkNameLength != 0) return errFSForkNotFound;
  if (permissions != fsRdPerm && permissions != fsCurPerm) return wrPermErr;

  // Looked at before it is opened: opening a FIFO releases a writer waiting
  // on it, and opening a tty raises its modem lines.
  struct stat checked;
  if (::stat(path->c_str(), &checked) != 0) return FileError(errno);
  if (!S_ISREG(checked.st_mode)) return notAFileErr;

  // Non-blocking all the same, and checked again once open: the path may
  // have been given to something else in between.
  int fd = ::open(path->c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return FileError(errno);
  Fork fork(fd);
  struct stat status;
  if (::fstat(fd, &status) != 0) return FileError(errno);
  if (!S_ISREG(status.st_mode) || status.st_dev != checked.st_dev || status.st_ino != checked.st_ino)
    return notAFileErr;

  FSIORefNum refNum = FreeRefNum();
  if (refNum == 0) return tmfoErr;
  Forks().forks.emplace(refNum, std::move(fork));
  *forkRefNum = refNum;
  return noErr;
}

OSErr SetFPos(FSIORefNum refNum, short posMode, SInt32 posOff) {
  int fd = FdOf(refNum);
  if (fd < 0) return rfNumErr;
  off_t base = 0;
  switch (posMode) {
    case fsAtMark:
      return noErr;
    case fsFromStart:
      base = 0;
      break;
    case fsFromLEOF: {
      struct stat status;
      if (::fstat(fd, &status) != 0) return FileError(errno);
      base = status.st_size;
      break;
    }
    case fsFromMark:
      base = ::lseek(fd, 0, SEEK_CUR);
      if (base < 0) return FileError(errno);
      break;
    default:
      return paramErr;
  }
  off_t target = base + posOff;
  if (target < 0 || target > INT32_MAX) return posErr;
  if (::lseek(fd, target, SEEK_SET) < 0) return FileError(errno);
  return noErr;
}

OSErr GetEOF(FSIORefNum refNum, SInt32* logEOF) {
  if (logEOF == nullptr) return paramErr;
  *logEOF = 0;
  int fd = FdOf(refNum);
  if (fd < 0) return rfNumErr;
  struct stat status;
  if (::fstat(fd, &status) != 0) return FileError(errno);
  // A size cut to 32 bits would send part of the file as if it were all.
  if (status.st_size > INT32_MAX) return fsDataTooBigErr;
  *logEOF = SInt32(status.st_size);
  return noErr;
}

OSErr FSRead(FSIORefNum refNum, SInt32* count, void* buffer) {
  if (count == nullptr) return paramErr;
  SInt32 wanted = *count;
  *count = 0;
  int fd = FdOf(refNum);
  if (fd < 0) return rfNumErr;
  if (wanted < 0 || (wanted > 0 && buffer == nullptr)) return paramErr;

  auto* bytes = static_cast<char*>(buffer);
  SInt32 done = 0;
  while (done < wanted) {
    ssize_t got = ::read(fd, bytes + done, size_t(wanted - done));
    if (got < 0) {
      if (errno == EINTR) continue;
      *count = done;
      return FileError(errno);
    }
    if (got == 0) break;
    done += SInt32(got);
  }
  *count = done;
  return done < wanted ? eofErr : noErr;
}

OSErr FSClose(FSIORefNum refNum) {
  auto& forks = Forks().forks;
  auto found = forks.find(refNum);
  if (found == forks.end()) return rfNumErr;
  int result = found->second.Close();
  int error = errno;
  forks.erase(found);
  return result == 0 ? OSErr(noErr) : FileError(error);
}

namespace platform::testing {

int OpenForkCount() { return int(Forks().forks.size()); }

int ForkOpenAttempts() { return Forks().attempts; }

}  // namespace platform::testing
