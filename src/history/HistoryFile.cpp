// SPDX-License-Identifier: GPL-3.0-or-later
#include "HistoryFile.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace history {
namespace {

// A descriptor closed when it goes.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }
  bool ok() const { return fd_ >= 0; }

 private:
  int fd_;
};

std::string Because(const std::string& what, int error) { return what + ": " + std::strerror(error); }

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

// Makes the folder and the missing ones above it, each 0700 (the history
// names the user's files).
bool MakeFolders(const std::string& folder) {
  struct stat info {};
  if (stat(folder.c_str(), &info) == 0) return S_ISDIR(info.st_mode) || (errno = ENOTDIR, false);
  if (errno != ENOENT) return false;
  const std::string parent = FolderOf(folder);
  if (parent != folder && !MakeFolders(parent)) return false;
  return mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST;
}

bool WriteAll(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t written = write(fd, data.data(), data.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data.remove_prefix(std::size_t(written));
  }
  return true;
}

bool ReadAll(int fd, std::string& out) {
  char buffer[65536];
  for (;;) {
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    if (got == 0) return true;
    out.append(buffer, std::size_t(got));
  }
}

// Under the exclusive lock: the newest whole lines that fit in three
// quarters of the limit go into a new file, renamed over the old one. The
// old file stays as it was when anything fails.
void Trim(const std::string& path, const HistoryLimits& limits) {
  Descriptor old(open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!old.ok()) return;
  std::string text;
  if (!ReadAll(old.get(), text) || text.size() <= limits.maxBytes) return;
  const std::size_t keep = limits.maxBytes / 4 * 3;
  // The first line start at or after the cut.
  std::size_t from = text.size() - std::min(keep, text.size());
  if (from > 0 && text[from - 1] != '\n') {
    const std::size_t next = text.find('\n', from);
    from = next == std::string::npos ? text.size() : next + 1;
  }
  std::string temporary = path + ".XXXXXX";
  Descriptor fresh(mkostemp(temporary.data(), O_CLOEXEC));
  if (!fresh.ok()) return;
  if (fchmod(fresh.get(), 0600) != 0 || !WriteAll(fresh.get(), std::string_view(text).substr(from)) ||
      fsync(fresh.get()) != 0 || rename(temporary.c_str(), path.c_str()) != 0)
    unlink(temporary.c_str());
}

}  // namespace

std::string DefaultHistoryPath() {
  const char* state = std::getenv("XDG_STATE_HOME");
  // XDG_STATE_HOME must be absolute: a relative one is ignored.
  if (state != nullptr && state[0] == '/') return std::string(state) + "/plotfeed/history.jsonl";
  const char* home = std::getenv("HOME");
  std::string base = home != nullptr && home[0] == '/' ? home : "";
  if (base.empty()) {
    if (const passwd* user = getpwuid(getuid()); user != nullptr && user->pw_dir != nullptr && user->pw_dir[0] == '/')
      base = user->pw_dir;
  }
  if (base.empty()) return "";
  return base + "/.local/state/plotfeed/history.jsonl";
}

bool AppendRecord(const std::string& path, const JobRecord& record, std::string& error, const HistoryLimits& limits) {
  if (path.empty()) {
    error = "no history file: the home folder is not known";
    return false;
  }
  if (!MakeFolders(FolderOf(path))) {
    error = Because(FolderOf(path), errno);
    return false;
  }
  const std::string lockPath = path + ".lock";
  Descriptor lock(open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
  if (!lock.ok()) {
    error = Because(lockPath, errno);
    return false;
  }
  while (flock(lock.get(), LOCK_SH) != 0) {
    if (errno != EINTR) {
      error = Because(lockPath, errno);
      return false;
    }
  }
  const std::string line = EncodeRecord(record);
  std::uint64_t size = 0;
  {
    Descriptor file(open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (!file.ok()) {
      error = Because(path, errno);
      return false;
    }
    // One write of the whole record: appends of other programs land before
    // or after it, never inside it.
    const ssize_t written = write(file.get(), line.data(), line.size());
    if (written != ssize_t(line.size())) {
      error = written < 0 ? Because(path, errno) : path + ": the disk is full";
      return false;
    }
    struct stat info {};
    if (fstat(file.get(), &info) == 0) size = std::uint64_t(info.st_size);
  }
  if (size > limits.maxBytes) {
    // From shared to exclusive: the others' appends end first. Another
    // program may have trimmed meanwhile; Trim looks at the size again.
    while (flock(lock.get(), LOCK_EX) != 0 && errno == EINTR) {
    }
    Trim(path, limits);
  }
  return true;
}

std::vector<JobRecord> ReadHistory(const std::string& path) {
  std::vector<JobRecord> records;
  Descriptor file(open(path.c_str(), O_RDONLY | O_CLOEXEC));
  std::string text;
  if (!file.ok() || !ReadAll(file.get(), text)) return records;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(start, end - start);
    start = end + 1;
    if (auto record = DecodeRecord(line)) {
      records.push_back(std::move(*record));
      continue;
    }
    // A record appended after a line that a crash left cut stands on that
    // line's end: the record starts at the last object's start.
    const std::size_t inner = line.rfind("{\"time\":");
    if (inner != std::string::npos && inner > 0) {
      if (auto record = DecodeRecord(line.substr(inner))) records.push_back(std::move(*record));
    }
  }
  return records;
}

}  // namespace history
