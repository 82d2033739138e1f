// SPDX-License-Identifier: GPL-3.0-or-later
// The hot folder itself: the folder, its sent/ and failed/ folders, and the
// jobs in it, in the order they are to go.
//
// A job is complete, and may go, when it has stayed as it is for the settle
// time (its size, its modification and status change times, the file under
// its name), no process has it open for writing where the kernel can tell
// (a read lease cannot be had while a writer has the file open; where a
// lease is not allowed, such as another user's file or a file system without
// leases, the settle time alone decides), and its name is not one that
// programs write under before they rename the file (IsWaitingName). A close
// alone is not enough: many programs save under a temporary name and rename
// it, or write a file in several opens, or link it in without writing it.
//
// Every name that something happens to (made, closed after writing, moved
// in, or there at the start) settles; a change starts its settle time again.
// Names that became complete at the same look go oldest first (modification
// time, then name), and after those that were complete before them.
//
// Nothing is remembered of the jobs that have gone: a job leaves the folder
// when it is done (into sent/ or failed/), and that move is the record.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <chrono>
#include <deque>
#include <map>
#include <optional>
#include <string>

namespace sender {

// Names that are not jobs (yet): hidden, or still being written under a
// temporary name. A rename to a plain name makes them jobs.
bool IsWaitingName(const std::string& name);

// What shows that the file under a name changed.
struct FileState {
  dev_t device = 0;
  ino_t inode = 0;
  mode_t mode = 0;
  uid_t owner = 0;
  off_t size = 0;
  timespec modified{};
  timespec statusChanged{};

  static FileState Of(const struct stat& info);
  bool operator==(const FileState& other) const;
};

// A complete job: its name and the file it was when it became complete.
struct ReadyJob {
  std::string name;
  FileState state;
};

class HotFolder {
 public:
  using Clock = std::chrono::steady_clock;

  // Opens the folder and watches it; sent/ and failed/ are made when missing
  // and must take files, and the folder must let jobs be moved out of it.
  // Null with `error` otherwise.
  static std::optional<HotFolder> Open(const std::string& path, std::chrono::milliseconds settle, std::string& error);
  HotFolder(HotFolder&& other) noexcept;
  HotFolder& operator=(HotFolder&&) = delete;
  HotFolder(const HotFolder&) = delete;
  ~HotFolder();

  int folder() const { return folder_; }
  int sent() const { return sent_; }
  int failed() const { return failed_; }
  int events() const { return inotify_; }
  const std::string& path() const { return path_; }

  // Every name in the folder settles (at the start, and after lost events).
  void Scan();
  // Reads the inotify events there are (never waits). False with `error`
  // once the folder was removed or moved away.
  bool TakeEvents(std::string& error);
  // Looks again at the names whose settle time has passed: the complete
  // ones join the queue, the changed ones settle again, gone ones are
  // dropped.
  void Settle(Clock::time_point now);
  // When Settle has something to look at next; null while nothing settles.
  std::optional<Clock::time_point> NextLook() const;

  const ReadyJob* Front() const;
  void Pop();
  // The front job changed after it was complete: it settles again.
  void SettleFrontAgain();

 private:
  HotFolder() = default;
  void Note(const std::string& name, const FileState& state, Clock::time_point now);
  void NoteByName(const std::string& name, Clock::time_point now);

  struct Settling {
    FileState state;
    Clock::time_point due;
  };

  std::string path_;
  std::chrono::milliseconds settle_{0};
  int folder_ = -1;
  int sent_ = -1;
  int failed_ = -1;
  int inotify_ = -1;
  int above_ = -1;  // the watch of the folder above, for the folder's removal
  std::map<std::string, Settling> settling_;
  std::deque<ReadyJob> queue_;
};

}  // namespace sender
