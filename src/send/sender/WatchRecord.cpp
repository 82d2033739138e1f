// SPDX-License-Identifier: GPL-3.0-or-later
#include "WatchRecord.h"

#include "LocalizedText.h"
#include "QuotedName.h"

#include <fcntl.h>
#include <pwd.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstring>
#include <ctime>
#include <cstdlib>
#include <sstream>
#include <utility>

namespace sender {
namespace {

constexpr const char* kJournalHeader = "plotfeed-watch 1";
// What an earlier version wrote before it renamed its journal into place.
constexpr const char* kOldJournalNew = ".plotfeed-watch.new";
// A journal is a header, a line of figures and a name of at most 255 bytes.
constexpr size_t kLongestJournal = 8192;

bool WriteAll(int fd, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += size_t(n);
  }
  return true;
}

// A new file `name` in `folder` holding `text`, synced; false and errno set
// when it could not be made (EEXIST when the name is taken).
bool WriteNewFile(int folder, const char* name, const std::string& text, bool replace) {
  const int flags = O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | (replace ? O_TRUNC : O_EXCL);
  const int fd = openat(folder, name, flags, 0644);
  if (fd < 0) return false;
  const bool written = WriteAll(fd, text) && fsync(fd) == 0;
  const int saved = errno;
  close(fd);
  if (!written) {
    unlinkat(folder, name, 0);
    errno = saved ? saved : EIO;
  }
  return written;
}

// rename(2) that never replaces: renameat2's RENAME_NOREPLACE, or on a file
// system without it (some network ones) a hard link and an unlink.
bool RenameNoReplace(int from, const std::string& name, int to, const std::string& target) {
  if (renameat2(from, name.c_str(), to, target.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return false;
  if (linkat(from, name.c_str(), to, target.c_str(), 0) != 0) return false;
  unlinkat(from, name.c_str(), 0);
  return true;
}

std::string TimePrefix() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
  return text;
}

// `name` cut to `room` bytes, when it is longer, by leaving out part of its
// middle (the start and the extension stay), never inside a UTF-8 character.
std::string Fitted(const std::string& name, size_t room) {
  if (name.size() <= room) return name;
  auto isContinuation = [&](size_t at) {
    return at < name.size() && (static_cast<unsigned char>(name[at]) & 0xC0) == 0x80;
  };
  const std::string mark = "~";
  size_t tail = std::min<size_t>(24, (room - mark.size()) / 2);
  size_t tailFrom = name.size() - tail;
  while (isContinuation(tailFrom)) ++tailFrom;
  size_t head = room - mark.size() - (name.size() - tailFrom);
  while (head > 0 && isContinuation(head)) --head;
  return name.substr(0, head) + mark + name.substr(tailFrom);
}

bool Exists(int folder, const std::string& name) {
  struct stat info {};
  return fstatat(folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 || errno != ENOENT;
}

std::string JournalText(const JournalEntry& entry) {
  std::ostringstream text;
  const JobIdentity& job = entry.job;
  text << kJournalHeader << "\n"
       << (entry.state == JournalEntry::State::kSent ? "sent" : "sending") << " " << job.device << " " << job.inode
       << " " << job.size << " " << job.mtimeSeconds << " " << job.mtimeNanoseconds << "\n"
       << job.name;
  return text.str();
}

std::optional<JournalEntry> ParseJournal(const std::string& text) {
  std::istringstream in(text);
  std::string header, state;
  JournalEntry entry;
  if (!std::getline(in, header) || header != kJournalHeader) return std::nullopt;
  if (!(in >> state >> entry.job.device >> entry.job.inode >> entry.job.size >> entry.job.mtimeSeconds >>
        entry.job.mtimeNanoseconds))
    return std::nullopt;
  if (state != "sending" && state != "sent") return std::nullopt;
  entry.state = state == "sent" ? JournalEntry::State::kSent : JournalEntry::State::kSending;
  in.get();  // the line's end
  entry.job.name.assign(std::istreambuf_iterator<char>(in), {});
  if (entry.job.name.empty() || entry.job.name.size() > NAME_MAX || entry.job.name.find('/') != std::string::npos ||
      entry.job.name == "." || entry.job.name == "..")
    return std::nullopt;
  return entry;
}

// At most kLongestJournal bytes: anything longer is not a journal.
std::string ReadSome(int fd) {
  std::string text;
  char buffer[4096];
  ssize_t n;
  while (text.size() <= kLongestJournal && ((n = read(fd, buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR)))
    if (n > 0) text.append(buffer, size_t(n));
  return text.size() > kLongestJournal ? std::string() : text;
}

std::string KindOf(mode_t mode) {
  if (S_ISDIR(mode)) return LocalizedText("Journal", "is a folder");
  if (S_ISLNK(mode)) return LocalizedText("Journal", "is a symbolic link");
  if (S_ISFIFO(mode)) return LocalizedText("Journal", "is a FIFO");
  if (S_ISSOCK(mode)) return LocalizedText("Journal", "is a socket");
  if (S_ISCHR(mode) || S_ISBLK(mode)) return LocalizedText("Journal", "is a device");
  return LocalizedText("Journal", "is not a regular file");
}

// The base of the state folders, as the XDG base directories say.
std::optional<std::string> StateHome(std::string& error) {
  if (const char* state = std::getenv("XDG_STATE_HOME"); state && state[0] == '/') return std::string(state);
  std::string home;
  if (const char* value = std::getenv("HOME"); value && value[0] == '/') {
    home = value;
  } else if (const passwd* user = getpwuid(geteuid()); user && user->pw_dir && user->pw_dir[0] == '/') {
    home = user->pw_dir;
  }
  if (home.empty()) {
    error = LocalizedText("Watcher", "no folder for the journal: neither XDG_STATE_HOME nor HOME names one");
    return std::nullopt;
  }
  return home + "/.local/state";
}

// mkdir -p, each missing folder private.
bool MakeFolders(const std::string& path) {
  for (size_t at = path.find('/', 1);; at = path.find('/', at + 1)) {
    const std::string part = path.substr(0, at);
    if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
    if (at == std::string::npos) return true;
  }
}

// The hot folder's last name, as far as it is plain, and a hash (FNV-1a) of
// its whole path: readable in a listing, and one journal per folder.
std::string JournalName(const std::string& hotFolder) {
  std::uint64_t hash = 14695981039346656037ull;
  for (unsigned char c : hotFolder) hash = (hash ^ c) * 1099511628211ull;
  std::string last = hotFolder.substr(hotFolder.find_last_of('/') + 1);
  if (last.size() > 64) last.resize(64);
  for (char& c : last)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_') c = '_';
  char figures[24];
  std::snprintf(figures, sizeof figures, "%016llx", static_cast<unsigned long long>(hash));
  return (last.empty() ? "root" : last) + "-" + figures + ".journal";
}

}  // namespace

JobIdentity IdentityOf(const struct stat& info, const std::string& name) {
  JobIdentity job;
  job.device = std::uint64_t(info.st_dev);
  job.inode = std::uint64_t(info.st_ino);
  job.size = std::uint64_t(info.st_size);
  job.mtimeSeconds = std::int64_t(info.st_mtim.tv_sec);
  job.mtimeNanoseconds = info.st_mtim.tv_nsec;
  job.name = name;
  return job;
}

bool SameFile(const JobIdentity& a, const JobIdentity& b) {
  return a.device == b.device && a.inode == b.inode && a.size == b.size && a.mtimeSeconds == b.mtimeSeconds &&
         a.mtimeNanoseconds == b.mtimeNanoseconds && a.name == b.name;
}

Journal::Journal(Journal&& other) noexcept
    : folder_(std::exchange(other.folder_, -1)),
      folderPath_(std::move(other.folderPath_)),
      name_(std::move(other.name_)) {}

Journal::~Journal() {
  if (folder_ >= 0) close(folder_);
}

std::optional<Journal> Journal::Open(const std::string& hotFolder, std::string& error) {
  const std::optional<std::string> home = StateHome(error);
  if (!home) return std::nullopt;
  Journal journal;
  journal.folderPath_ = *home + "/plotfeed/watch";
  journal.name_ = JournalName(hotFolder);
  const std::string where = LocalizedText("Journal", "the state folder ") + Quoted(journal.folderPath_);
  if (!MakeFolders(journal.folderPath_)) {
    error = LocalizedText("Watcher", "cannot make ") + where + ": " + std::strerror(errno);
    return std::nullopt;
  }
  journal.folder_ = open(journal.folderPath_.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  struct stat info {};
  if (journal.folder_ < 0 || fstat(journal.folder_, &info) != 0) {
    error = (errno == ENOTDIR || errno == ELOOP
                 ? where + LocalizedText("Watcher", " is not a folder")
                 : LocalizedText("Journal", "cannot open ") + where + ": " + std::strerror(errno));
    return std::nullopt;
  }
  // Another user, or anyone at all, could otherwise plant the journal.
  if (info.st_uid != geteuid() || (info.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
    error = where +
            (info.st_uid != geteuid() ? LocalizedText("Watcher", " belongs to another user")
                                      : LocalizedText("Watcher", " can be written by other users")) +
            LocalizedText("Journal", ": the watcher keeps its journal only in a folder of its own");
    return std::nullopt;
  }
  return journal;
}

bool Journal::Write(const JournalEntry& entry, std::string& error) const {
  const std::string fresh = name_ + ".new";
  if (!WriteNewFile(folder_, fresh.c_str(), JournalText(entry), true) ||
      renameat(folder_, fresh.c_str(), folder_, name_.c_str()) != 0 || fsync(folder_) != 0) {
    error = LocalizedText("Watcher", "cannot write the journal ") + Quoted(path()) + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

std::optional<JournalEntry> Journal::Read() const {
  const int fd = openat(folder_, name_.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct stat info {};
  const bool regular = fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
  const std::string text = regular ? ReadSome(fd) : std::string();
  close(fd);
  return ParseJournal(text);
}

bool Journal::Clear(std::string& error) const {
  if ((unlinkat(folder_, name_.c_str(), 0) != 0 && errno != ENOENT) || fsync(folder_) != 0) {
    error = LocalizedText("Watcher", "cannot clear the journal ") + Quoted(path()) + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

OldJournal ReadOldJournal(int hotFolder) {
  OldJournal old;
  struct stat info {};
  if (fstatat(hotFolder, kOldJournalName, &info, AT_SYMLINK_NOFOLLOW) != 0) return old;
  const std::string what = Quoted(kOldJournalName) + LocalizedText("Journal", " in the folder ");
  const std::string left = LocalizedText("Journal", ": it is not a journal of this watcher and was left as it is");
  if (!S_ISREG(info.st_mode)) {
    old.note = what + KindOf(info.st_mode) + left;
    return old;
  }
  if (info.st_uid != geteuid() || info.st_nlink != 1) {
    old.note = what +
               (info.st_uid != geteuid() ? LocalizedText("Journal", "belongs to another user")
                                         : LocalizedText("Journal", "has other links")) +
               left;
    return old;
  }
  const int fd = openat(hotFolder, kOldJournalName, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  struct stat opened {};
  if (fd < 0 || fstat(fd, &opened) != 0 || opened.st_dev != info.st_dev || opened.st_ino != info.st_ino) {
    if (fd >= 0) close(fd);
    old.note = what + LocalizedText("Journal", "changed as it was read") + left;
    return old;
  }
  const std::string text = ReadSome(fd);
  close(fd);
  old.entry = ParseJournal(text);
  old.remove = true;
  old.device = std::uint64_t(info.st_dev);
  old.inode = std::uint64_t(info.st_ino);
  old.note = LocalizedText("Journal", "the journal that an earlier version kept in the folder, ") +
             Quoted(kOldJournalName) +
             (old.entry ? LocalizedText("Journal", ", named ") + Quoted(old.entry->job.name)
                        : std::string(LocalizedText("Journal", ", named no job"))) +
             LocalizedText("Journal", "; it is read this once and removed");
  return old;
}

void RemoveOldJournal(int hotFolder, const OldJournal& old) {
  if (!old.remove) return;
  struct stat info {};
  if (fstatat(hotFolder, kOldJournalName, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode) &&
      std::uint64_t(info.st_dev) == old.device && std::uint64_t(info.st_ino) == old.inode)
    unlinkat(hotFolder, kOldJournalName, 0);
  // Its half-written copy, when it is a file of ours too.
  if (fstatat(hotFolder, kOldJournalNew, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode) &&
      info.st_uid == geteuid() && info.st_nlink == 1)
    unlinkat(hotFolder, kOldJournalNew, 0);
  fsync(hotFolder);
}

std::optional<std::string> MoveJob(int from, const std::string& name, int to, const std::optional<std::string>& reason,
                                   std::string& error) {
  const std::string prefix = TimePrefix();
  for (int attempt = 0; attempt < 1000; ++attempt) {
    const std::string lead = attempt == 0   ? ""
                             : attempt == 1 ? prefix + "-"
                                            : prefix + "-" + std::to_string(attempt) + "-";
    // Room for the prefix and ".reason" within a name's 255 bytes.
    const std::string target = lead + Fitted(name, NAME_MAX - lead.size() - (reason ? 7 : 0));
    const std::string reasonName = target + ".reason";
    if (reason) {
      if (Exists(to, target)) continue;
      if (!WriteNewFile(to, reasonName.c_str(), *reason, false)) {
        if (errno == EEXIST) continue;
        error = LocalizedText("Watcher", "cannot write ") + reasonName + ": " + std::strerror(errno);
        return std::nullopt;
      }
    }
    if (RenameNoReplace(from, name, to, target)) return target;
    const int saved = errno;
    if (reason) unlinkat(to, reasonName.c_str(), 0);
    if (saved == EEXIST) continue;
    error = std::string(LocalizedText("Watcher", "cannot move it: ")) + std::strerror(saved);
    return std::nullopt;
  }
  error = LocalizedText("Watcher", "no free name to move it to");
  return std::nullopt;
}

}  // namespace sender
