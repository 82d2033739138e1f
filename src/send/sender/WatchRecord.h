// SPDX-License-Identifier: GPL-3.0-or-later
// What the hot folder keeps on disk so that no job is sent twice: the jobs
// done, moved into sent/ or failed/ (a failed one beside NAME.reason), and
// the journal, a small file that names the job under way. The journal is on
// disk before the first byte goes, so that a job that was being sent when
// the watcher stopped (a crash, a power cut) is found at the next start and
// moved to failed/ instead of being sent again. It lives in the watcher's
// own state folder, never in the hot folder: whoever may save jobs there
// must not be able to plant, read or redirect it.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <optional>
#include <string>

namespace sender {

// Which file a job is: the same name saved again later is another file.
struct JobIdentity {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::uint64_t size = 0;
  std::int64_t mtimeSeconds = 0;
  long mtimeNanoseconds = 0;
  std::string name;
};

JobIdentity IdentityOf(const struct stat& info, const std::string& name);
bool SameFile(const JobIdentity& a, const JobIdentity& b);

struct JournalEntry {
  enum class State { kSending, kSent };  // kSent: sent whole, not yet moved
  State state = State::kSending;
  JobIdentity job;
};

// The journal of one hot folder, in the watcher's own state folder:
// $XDG_STATE_HOME/plotfeed/watch (~/.local/state/plotfeed/watch when that is
// not set), made private (0700) when missing. It must be a folder of the
// watcher's own user that nobody else can write to. The hot folder's real
// path keys it: its last name and a hash of the whole path.
class Journal {
 public:
  // Null with `error` when the state folder cannot be made or is not safe.
  static std::optional<Journal> Open(const std::string& hotFolder, std::string& error);
  Journal(Journal&& other) noexcept;
  Journal& operator=(Journal&&) = delete;
  Journal(const Journal&) = delete;
  ~Journal();

  // Written to a new file, synced, renamed over the old one and the folder
  // synced: after a crash the journal is the old entry or the new one.
  bool Write(const JournalEntry& entry, std::string& error) const;
  std::optional<JournalEntry> Read() const;
  bool Clear(std::string& error) const;
  // The journal file's path, for messages.
  std::string path() const { return folderPath_ + "/" + name_; }

 private:
  Journal() = default;
  int folder_ = -1;
  std::string folderPath_;
  std::string name_;
};

// Earlier versions kept the journal in the hot folder under this name.
inline constexpr const char* kOldJournalName = ".plotfeed-watch";

// That old journal, read once at the start and then removed. Only a regular
// file of the watcher's own user with one link is taken as one: anything
// else under the name (a folder, a link, a FIFO, another user's file) is
// left as it is, never followed nor opened for writing.
struct OldJournal {
  std::optional<JournalEntry> entry;  // the job it names
  std::string note;                   // what was found, for the log; empty: nothing
  bool remove = false;                // it is ours: remove it once dealt with
  std::uint64_t device = 0;           // which file was read
  std::uint64_t inode = 0;
};
OldJournal ReadOldJournal(int hotFolder);
// Removes the file that was read, if it is still the one under the name.
void RemoveOldJournal(int hotFolder, const OldJournal& old);

// Moves `name` from `from` into `to` under its own name, or with a time
// prefix (20270103-091600-NAME, then 20270103-091600-2-NAME, ...) when that
// is taken; nothing there is ever replaced. With `reason`, NAME.reason is
// written beside it first. The name it got, or null with `error`.
std::optional<std::string> MoveJob(int from, const std::string& name, int to, const std::optional<std::string>& reason,
                                   std::string& error);

}  // namespace sender
