// SPDX-License-Identifier: GPL-3.0-or-later
// What the hot folder keeps on disk so that no job is sent twice: the jobs
// done, moved into sent/ or failed/ (a failed one beside NAME.reason), and
// the journal, a small file in the folder that names the job under way. The
// journal is on disk before the first byte goes, so that a job that was
// being sent when the watcher stopped (a crash, a power cut) is found at the
// next start and moved to failed/ instead of being sent again.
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

// The journal's file in the folder: hidden, so never taken for a job.
inline constexpr const char* kJournalName = ".plotfeed-watch";

// Written to a new file, synced, renamed over the old one and the folder
// synced: after a crash the journal is the old entry or the new one.
bool WriteJournal(int folder, const JournalEntry& entry, std::string& error);
std::optional<JournalEntry> ReadJournal(int folder);
bool ClearJournal(int folder, std::string& error);

// Moves `name` from `from` into `to` under its own name, or with a time
// prefix (20270103-091600-NAME, then 20270103-091600-2-NAME, ...) when that
// is taken; nothing there is ever replaced. With `reason`, NAME.reason is
// written beside it first. The name it got, or null with `error`.
std::optional<std::string> MoveJob(int from, const std::string& name, int to, const std::optional<std::string>& reason,
                                   std::string& error);

}  // namespace sender
