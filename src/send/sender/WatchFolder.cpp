// SPDX-License-Identifier: GPL-3.0-or-later
#include "WatchFolder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <tuple>
#include <utility>
#include <vector>

namespace sender {
namespace {

std::string Quoted(const std::string& name) { return "\xE2\x80\x9C" + name + "\xE2\x80\x9D"; }

bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// sent/ or failed/ inside the folder: made when missing, a real folder (not
// a link), and one a file can be made in.
int OpenRecordFolder(int folder, const std::string& path, const char* name, std::string& error) {
  const std::string where = "the folder " + Quoted(path + "/" + name);
  if (mkdirat(folder, name, 0777) != 0 && errno != EEXIST) {
    error = "cannot make " + where + ": " + std::strerror(errno);
    return -1;
  }
  const int fd = openat(folder, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    error = (errno == ENOTDIR || errno == ELOOP ? where + " is not a folder"
                                                : "cannot open " + where + ": " + std::strerror(errno));
    return -1;
  }
  // The same test a move into it needs: a new name in it.
  const std::string probe = ".plotfeed-probe-" + std::to_string(getpid());
  const int file = openat(fd, probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (file < 0) {
    error = "cannot put files into " + where + ": " + std::strerror(errno);
    close(fd);
    return -1;
  }
  close(file);
  unlinkat(fd, probe.c_str(), 0);
  return fd;
}

}  // namespace

bool IsWaitingName(const std::string& name) {
  return name.empty() || name[0] == '.' || EndsWith(name, ".part") || EndsWith(name, ".tmp") || EndsWith(name, "~");
}

std::optional<HotFolder> HotFolder::Open(const std::string& path, std::string& error) {
  HotFolder folder;
  folder.path_ = path;
  const std::string where = "the folder " + Quoted(path);
  folder.folder_ = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder.folder_ < 0) {
    error = errno == ENOTDIR ? Quoted(path) + " is not a folder" : "cannot open " + where + ": " + std::strerror(errno);
    return std::nullopt;
  }
  // Reading it is what the watch needs; opening alone does not show that.
  const int probe = dup(folder.folder_);
  DIR* listing = probe >= 0 ? fdopendir(probe) : nullptr;
  if (!listing) {
    error = "cannot read " + where + ": " + std::strerror(errno);
    if (probe >= 0) close(probe);
    return std::nullopt;
  }
  errno = 0;
  while (readdir(listing)) {
  }
  const int readError = errno;
  closedir(listing);
  if (readError != 0 || faccessat(folder.folder_, ".", R_OK | X_OK, AT_EACCESS) != 0) {
    error = "cannot read " + where + ": " + std::strerror(readError ? readError : errno);
    return std::nullopt;
  }
  // Two watchers on one folder would send each job twice.
  if (flock(folder.folder_, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
    error = where + " is watched by another plotfeed-send already";
    return std::nullopt;
  }
  folder.sent_ = OpenRecordFolder(folder.folder_, path, "sent", error);
  if (folder.sent_ < 0) return std::nullopt;
  folder.failed_ = OpenRecordFolder(folder.folder_, path, "failed", error);
  if (folder.failed_ < 0) return std::nullopt;

  folder.inotify_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (folder.inotify_ < 0 ||
      inotify_add_watch(folder.inotify_, path.c_str(),
                        IN_CLOSE_WRITE | IN_MOVED_TO | IN_CREATE | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR) < 0) {
    error = "cannot watch " + where + ": " + std::strerror(errno);
    return std::nullopt;
  }
  return folder;
}

HotFolder::HotFolder(HotFolder&& other) noexcept
    : path_(std::move(other.path_)),
      folder_(std::exchange(other.folder_, -1)),
      sent_(std::exchange(other.sent_, -1)),
      failed_(std::exchange(other.failed_, -1)),
      inotify_(std::exchange(other.inotify_, -1)),
      queue_(std::move(other.queue_)),
      queued_(std::move(other.queued_)) {}

HotFolder::~HotFolder() {
  for (int fd : {inotify_, failed_, sent_, folder_})
    if (fd >= 0) close(fd);
}

void HotFolder::Queue(const std::string& name) {
  if (IsWaitingName(name) || queued_.count(name)) return;
  queue_.push_back(name);
  queued_.insert(name);
}

void HotFolder::Scan() {
  const int fd = openat(folder_, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  DIR* listing = fd >= 0 ? fdopendir(fd) : nullptr;
  if (!listing) {
    if (fd >= 0) close(fd);
    return;
  }
  // (mtime, name) of the names not queued yet: what is in the folder now.
  std::vector<std::tuple<std::int64_t, long, std::string>> found;
  while (const dirent* entry = readdir(listing)) {
    const std::string name = entry->d_name;
    if (IsWaitingName(name) || queued_.count(name)) continue;
    struct stat info {};
    if (fstatat(folder_, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 || S_ISDIR(info.st_mode)) continue;
    found.emplace_back(std::int64_t(info.st_mtim.tv_sec), info.st_mtim.tv_nsec, name);
  }
  closedir(listing);
  std::sort(found.begin(), found.end());
  for (const auto& entry : found) Queue(std::get<2>(entry));
}

bool HotFolder::TakeEvents(std::string& error) {
  // A folder removed while it is open here is only reported (IN_DELETE_SELF)
  // once the last descriptor to it is closed: its link count tells at once.
  struct stat self {};
  if (fstat(folder_, &self) != 0 || self.st_nlink == 0) {
    error = "the folder " + Quoted(path_) + " was removed or moved away while it was watched";
    return false;
  }
  alignas(inotify_event) char buffer[16384];
  for (;;) {
    const ssize_t got = read(inotify_, buffer, sizeof buffer);
    if (got <= 0) {
      if (got < 0 && errno == EINTR) continue;
      return true;  // EAGAIN: nothing more now
    }
    bool rescan = false;
    for (ssize_t at = 0; at < got;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
      at += ssize_t(sizeof(inotify_event) + event->len);
      if (event->mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED | IN_UNMOUNT)) {
        error = "the folder " + Quoted(path_) + " was removed or moved away while it was watched";
        return false;
      }
      if (event->mask & IN_Q_OVERFLOW) {
        rescan = true;
        continue;
      }
      if (event->len == 0 || (event->mask & IN_ISDIR)) continue;
      const std::string name = event->name;
      if (event->mask & IN_CREATE) {
        // A regular file is complete when it is closed; a link, a FIFO or a
        // device node never is, and is dealt with as it is.
        struct stat info {};
        if (fstatat(folder_, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 || S_ISREG(info.st_mode) ||
            S_ISDIR(info.st_mode))
          continue;
      }
      Queue(name);
    }
    if (rescan) Scan();
  }
}

std::optional<std::string> HotFolder::Front() const {
  if (queue_.empty()) return std::nullopt;
  return queue_.front();
}

void HotFolder::Pop() {
  if (queue_.empty()) return;
  queued_.erase(queue_.front());
  queue_.pop_front();
}

}  // namespace sender
