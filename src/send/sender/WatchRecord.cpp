// SPDX-License-Identifier: GPL-3.0-or-later
#include "WatchRecord.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <ctime>
#include <sstream>

namespace sender {
namespace {

constexpr const char* kJournalNew = ".plotfeed-watch.new";
constexpr const char* kJournalHeader = "plotfeed-watch 1";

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
  const int flags = O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC | (replace ? O_TRUNC : O_EXCL);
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

bool WriteJournal(int folder, const JournalEntry& entry, std::string& error) {
  std::ostringstream text;
  const JobIdentity& job = entry.job;
  text << kJournalHeader << "\n"
       << (entry.state == JournalEntry::State::kSent ? "sent" : "sending") << " " << job.device << " " << job.inode
       << " " << job.size << " " << job.mtimeSeconds << " " << job.mtimeNanoseconds << "\n"
       << job.name;
  if (!WriteNewFile(folder, kJournalNew, text.str(), true) ||
      renameat(folder, kJournalNew, folder, kJournalName) != 0 || fsync(folder) != 0) {
    error = std::string("cannot write the journal ") + kJournalName + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

std::optional<JournalEntry> ReadJournal(int folder) {
  const int fd = openat(folder, kJournalName, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::string text;
  char buffer[4096];
  ssize_t n;
  // A name is at most 255 bytes: anything longer is not our journal.
  while ((n = read(fd, buffer, sizeof buffer)) > 0 && text.size() < 8192) text.append(buffer, size_t(n));
  close(fd);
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
  if (entry.job.name.empty() || entry.job.name.find('/') != std::string::npos || entry.job.name == "." ||
      entry.job.name == "..")
    return std::nullopt;
  return entry;
}

bool ClearJournal(int folder, std::string& error) {
  if ((unlinkat(folder, kJournalName, 0) != 0 && errno != ENOENT) || fsync(folder) != 0) {
    error = std::string("cannot clear the journal ") + kJournalName + ": " + std::strerror(errno);
    return false;
  }
  return true;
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
        error = "cannot write " + reasonName + ": " + std::strerror(errno);
        return std::nullopt;
      }
    }
    if (RenameNoReplace(from, name, to, target)) return target;
    const int saved = errno;
    if (reason) unlinkat(to, reasonName.c_str(), 0);
    if (saved == EEXIST) continue;
    error = std::string("cannot move it: ") + std::strerror(saved);
    return std::nullopt;
  }
  error = "no free name to move it to";
  return std::nullopt;
}

}  // namespace sender
