// SPDX-License-Identifier: GPL-3.0-or-later
#include "WatchFolder.h"

#include "LocalizedText.h"
#include "QuotedName.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <tuple>
#include <utility>
#include <vector>

namespace sender {
namespace {

// The shortest wait before a name that changed, or that a writer has open,
// is looked at again, also with a settle time of 0.
constexpr std::chrono::milliseconds kShortestLook{50};

bool EndsWithNoCase(const std::string& text, const std::string& end) {
  if (text.size() < end.size()) return false;
  for (size_t i = 0; i < end.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(text[text.size() - end.size() + i])) != end[i]) return false;
  return true;
}

bool IsAlphanumeric(const std::string& text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)); });
}

// NAME.XXXXXX as GLib (g_file_set_contents), mkstemp templates and many
// editors save: six random letters and digits, so of mixed kinds, unlike a
// word (.studio, .Studio) or a number (.000042).
bool IsRandomSuffix(const std::string& name) {
  const size_t dot = name.rfind('.');
  if (dot == std::string::npos || dot == 0 || name.size() - dot - 1 != 6) return false;
  const std::string tail = name.substr(dot + 1);
  if (!IsAlphanumeric(tail)) return false;
  const auto count = [&](int (*kind)(int)) {
    return std::count_if(tail.begin(), tail.end(), [&](char c) { return kind(static_cast<unsigned char>(c)) != 0; });
  };
  const long lower = count(&islower), upper = count(&isupper), digits = count(&isdigit);
  const bool capitalisedWord = upper == 1 && lower == 5 && std::isupper(static_cast<unsigned char>(tail[0]));
  return int(lower > 0) + int(upper > 0) + int(digits > 0) >= 2 && !capitalisedWord;
}

bool SameTime(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

enum class Writers {
  kNone,     // no process has it open for writing
  kOpen,     // a writer has it open
  kUnknown,  // the kernel cannot tell (no lease allowed): the settle time decides
  kChanged,  // the name holds another file, or none
};

// A read lease is refused with EAGAIN while any process has the file open
// for writing. It is given up at once: it is only a question.
Writers WritersOf(int folder, const std::string& name, const FileState& state) {
  const int fd = openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT || errno == ELOOP ? Writers::kChanged : Writers::kUnknown;
  struct stat info {};
  Writers writers = Writers::kChanged;
  if (fstat(fd, &info) == 0 && info.st_dev == state.device && info.st_ino == state.inode) {
    if (fcntl(fd, F_SETLEASE, F_RDLCK) == 0) {
      fcntl(fd, F_SETLEASE, F_UNLCK);
      writers = Writers::kNone;
    } else {
      // EACCES: another user's file; EINVAL or ENOTSUP: no leases there.
      writers = errno == EAGAIN ? Writers::kOpen : Writers::kUnknown;
    }
  }
  close(fd);
  return writers;
}

// sent/ or failed/ inside the folder: made when missing, a real folder (not
// a link), and one a file can be made in.
int OpenRecordFolder(int folder, const std::string& path, const char* name, std::string& error) {
  const std::string where = LocalizedText("Watcher", "the folder ") + Quoted(path + "/" + name);
  if (mkdirat(folder, name, 0777) != 0 && errno != EEXIST) {
    error = LocalizedText("Watcher", "cannot make ") + where + ": " + std::strerror(errno);
    return -1;
  }
  const int fd = openat(folder, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    error = (errno == ENOTDIR || errno == ELOOP
                 ? where + LocalizedText("Watcher", " is not a folder")
                 : LocalizedText("Watcher", "cannot open ") + where + ": " + std::strerror(errno));
    return -1;
  }
  // The same test a move into it needs: a new file in it. A file without a
  // name where the file system has them, else a name of its own; a name
  // taken already (planted there, perhaps) is not a failure.
  int file = openat(fd, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
  for (int attempt = 0; file < 0 && attempt < 100; ++attempt) {
    if (attempt == 0 && errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) break;
    const std::string probe = ".plotfeed-probe-" + std::to_string(getpid()) + "-" + std::to_string(attempt);
    file = openat(fd, probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    if (file >= 0) unlinkat(fd, probe.c_str(), 0);
    if (file < 0 && errno != EEXIST) break;
  }
  if (file < 0) {
    error = LocalizedText("Watcher", "cannot put files into ") + where + ": " + std::strerror(errno);
    close(fd);
    return -1;
  }
  close(file);
  return fd;
}

}  // namespace

bool IsWaitingName(const std::string& name) {
  if (name.empty() || name[0] == '.') return true;                  // hidden: .#name, .name.swp, rsync's .name.XXXXXX
  if (name.back() == '~' || name.rfind("~$", 0) == 0) return true;  // backups, office lock files
  if (name.size() >= 2 && name.front() == '#' && name.back() == '#') return true;  // Emacs auto-save
  for (const char* end :
       {".part", ".partial", ".filepart", ".crdownload", ".download", ".tmp", ".temp", ".swp", ".swx"})
    if (EndsWithNoCase(name, end)) return true;
  // mktemp's own template, tmp.XXXXXXXXXX.
  if (name.size() == 14 && name.rfind("tmp.", 0) == 0 && IsAlphanumeric(name.substr(4))) return true;
  return IsRandomSuffix(name);
}

FileState FileState::Of(const struct stat& info) {
  return FileState{info.st_dev, info.st_ino, info.st_mode, info.st_uid, info.st_size, info.st_mtim, info.st_ctim};
}

bool FileState::operator==(const FileState& other) const {
  return device == other.device && inode == other.inode && mode == other.mode && owner == other.owner &&
         size == other.size && SameTime(modified, other.modified) && SameTime(statusChanged, other.statusChanged);
}

std::optional<HotFolder> HotFolder::Open(const std::string& path, std::chrono::milliseconds settle,
                                         std::string& error) {
  HotFolder folder;
  folder.path_ = path;
  folder.settle_ = settle;
  const std::string where = LocalizedText("Watcher", "the folder ") + Quoted(path);
  folder.folder_ = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder.folder_ < 0) {
    error = errno == ENOTDIR ? Quoted(path) + LocalizedText("Watcher", " is not a folder")
                             : LocalizedText("Watcher", "cannot open ") + where + ": " + std::strerror(errno);
    return std::nullopt;
  }
  // Reading it is what the watch needs; opening alone does not show that.
  const int probe = dup(folder.folder_);
  DIR* listing = probe >= 0 ? fdopendir(probe) : nullptr;
  if (!listing) {
    error = LocalizedText("Watcher", "cannot read ") + where + ": " + std::strerror(errno);
    if (probe >= 0) close(probe);
    return std::nullopt;
  }
  errno = 0;
  while (readdir(listing)) {
  }
  const int readError = errno;
  closedir(listing);
  if (readError != 0 || faccessat(folder.folder_, ".", R_OK | X_OK, AT_EACCESS) != 0) {
    error = LocalizedText("Watcher", "cannot read ") + where + ": " + std::strerror(readError ? readError : errno);
    return std::nullopt;
  }
  // A job that was sent must be moved out, or it would go again.
  if (faccessat(folder.folder_, ".", W_OK | X_OK, AT_EACCESS) != 0) {
    error = LocalizedText("Watcher", "cannot move jobs out of ") + where + ": " + std::strerror(errno);
    return std::nullopt;
  }
  // Two watchers on one folder would send each job twice.
  if (flock(folder.folder_, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
    error = where + LocalizedText("Watcher", " is watched by another plotfeed-send already");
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
    error = LocalizedText("Watcher", "cannot watch ") + where + ": " + std::strerror(errno);
    return std::nullopt;
  }
  // A folder removed while it is open here is reported only once the last
  // descriptor to it is closed, and the watch holds some: the removal shows
  // in the folder above it. Without a watch there (it cannot be read), it
  // shows at the next event or job.
  if (char* real = realpath(path.c_str(), nullptr)) {
    const std::string whole = real;
    std::free(real);
    const size_t slash = whole.find_last_of('/');
    if (whole.size() > 1 && slash != std::string::npos) {
      const std::string above = slash == 0 ? "/" : whole.substr(0, slash);
      folder.above_ = inotify_add_watch(folder.inotify_, above.c_str(), IN_DELETE | IN_EXCL_UNLINK | IN_ONLYDIR);
    }
  }
  // A writer that opens a file in the moment a lease is held breaks it, and
  // the kernel then sends SIGIO, whose default would end the watch.
  std::signal(SIGIO, SIG_IGN);
  return folder;
}

HotFolder::HotFolder(HotFolder&& other) noexcept
    : path_(std::move(other.path_)),
      settle_(other.settle_),
      folder_(std::exchange(other.folder_, -1)),
      sent_(std::exchange(other.sent_, -1)),
      failed_(std::exchange(other.failed_, -1)),
      inotify_(std::exchange(other.inotify_, -1)),
      above_(other.above_),
      settling_(std::move(other.settling_)),
      queue_(std::move(other.queue_)) {}

HotFolder::~HotFolder() {
  for (int fd : {inotify_, failed_, sent_, folder_})
    if (fd >= 0) close(fd);
}

void HotFolder::Note(const std::string& name, const FileState& state, Clock::time_point now) {
  // Changed after it was complete: not a job again until it settles again.
  std::erase_if(queue_, [&](const ReadyJob& job) { return job.name == name; });
  settling_[name] = Settling{state, now + settle_};
}

void HotFolder::NoteByName(const std::string& name, Clock::time_point now) {
  if (IsWaitingName(name)) return;
  struct stat info {};
  if (fstatat(folder_, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 || S_ISDIR(info.st_mode)) return;
  Note(name, FileState::Of(info), now);
}

void HotFolder::Scan() {
  const int fd = openat(folder_, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  DIR* listing = fd >= 0 ? fdopendir(fd) : nullptr;
  if (!listing) {
    if (fd >= 0) close(fd);
    return;
  }
  const Clock::time_point now = Clock::now();
  std::vector<std::string> names;
  while (const dirent* entry = readdir(listing)) names.emplace_back(entry->d_name);
  closedir(listing);
  for (const std::string& name : names) {
    const bool queued =
        std::any_of(queue_.begin(), queue_.end(), [&](const ReadyJob& job) { return job.name == name; });
    if (!queued && !settling_.count(name)) NoteByName(name, now);
  }
}

bool HotFolder::TakeEvents(std::string& error) {
  // A folder removed while it is open here is only reported (IN_DELETE_SELF)
  // once the last descriptor to it is closed: its link count tells at once.
  struct stat self {};
  if (fstat(folder_, &self) != 0 || self.st_nlink == 0) {
    error = LocalizedText("Watcher", "the folder ") + Quoted(path_) +
            LocalizedText("Watcher", " was removed or moved away while it was watched");
    return false;
  }
  alignas(inotify_event) char buffer[16384];
  for (;;) {
    const ssize_t got = read(inotify_, buffer, sizeof buffer);
    if (got <= 0) {
      if (got < 0 && errno == EINTR) continue;
      return true;  // EAGAIN: nothing more now
    }
    const Clock::time_point now = Clock::now();
    bool rescan = false;
    for (ssize_t at = 0; at < got;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
      at += ssize_t(sizeof(inotify_event) + event->len);
      if (event->wd == above_) {
        // Something was removed up there; the folder's own link count says
        // whether it was the folder.
        if (fstat(folder_, &self) != 0 || self.st_nlink == 0) {
          error = LocalizedText("Watcher", "the folder ") + Quoted(path_) +
                  LocalizedText("Watcher", " was removed or moved away while it was watched");
          return false;
        }
        continue;
      }
      if (event->mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED | IN_UNMOUNT)) {
        error = LocalizedText("Watcher", "the folder ") + Quoted(path_) +
                LocalizedText("Watcher", " was removed or moved away while it was watched");
        return false;
      }
      if (event->mask & IN_Q_OVERFLOW) {
        rescan = true;
        continue;
      }
      if (event->len == 0 || (event->mask & IN_ISDIR)) continue;
      // Made (a hard link is only that), closed after writing, or moved in:
      // its settle time starts again.
      NoteByName(event->name, now);
    }
    if (rescan) Scan();
  }
}

void HotFolder::Settle(Clock::time_point now) {
  const Clock::time_point again = now + std::max(settle_, kShortestLook);
  std::vector<ReadyJob> complete;
  for (auto it = settling_.begin(); it != settling_.end();) {
    Settling& settling = it->second;
    if (settling.due > now) {
      ++it;
      continue;
    }
    struct stat info {};
    if (fstatat(folder_, it->first.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 || S_ISDIR(info.st_mode)) {
      it = settling_.erase(it);  // gone before it was complete
      continue;
    }
    const FileState state = FileState::Of(info);
    if (!(state == settling.state)) {
      settling = Settling{state, again};
      ++it;
      continue;
    }
    // A link, a FIFO or a device node is never written to completion; the
    // watcher refuses it as it is.
    if (S_ISREG(state.mode)) {
      const Writers writers = WritersOf(folder_, it->first, state);
      if (writers == Writers::kOpen || writers == Writers::kChanged) {
        settling.due = again;  // a change shows in the state at the next look
        ++it;
        continue;
      }
    }
    complete.push_back(ReadyJob{it->first, state});
    it = settling_.erase(it);
  }
  std::sort(complete.begin(), complete.end(), [](const ReadyJob& a, const ReadyJob& b) {
    return std::tie(a.state.modified.tv_sec, a.state.modified.tv_nsec, a.name) <
           std::tie(b.state.modified.tv_sec, b.state.modified.tv_nsec, b.name);
  });
  for (ReadyJob& job : complete) queue_.push_back(std::move(job));
}

std::optional<HotFolder::Clock::time_point> HotFolder::NextLook() const {
  std::optional<Clock::time_point> next;
  for (const auto& [name, settling] : settling_)
    if (!next || settling.due < *next) next = settling.due;
  return next;
}

const ReadyJob* HotFolder::Front() const { return queue_.empty() ? nullptr : &queue_.front(); }

void HotFolder::Pop() {
  if (!queue_.empty()) queue_.pop_front();
}

void HotFolder::SettleFrontAgain() {
  if (queue_.empty()) return;
  const std::string name = queue_.front().name;
  queue_.pop_front();
  NoteByName(name, Clock::now());
}

}  // namespace sender
