// SPDX-License-Identifier: GPL-3.0-or-later
// The hot folder itself: the folder, its sent/ and failed/ folders, and the
// jobs waiting in it, in the order they are to go. Files there at the start
// (and after a lost inotify event, on a new scan) go oldest first; then each
// in the order it became complete: closed after writing, or moved in.
//
// Nothing is remembered of the jobs that have gone: a job leaves the folder
// when it is done (into sent/ or failed/), and that move is the record. The
// queue holds only the names waiting now.
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <unordered_set>

namespace sender {

// Names that are not jobs (yet): hidden, or still being written under a
// temporary name. A rename to a plain name makes them jobs.
bool IsWaitingName(const std::string& name);

class HotFolder {
 public:
  // Opens the folder and watches it; sent/ and failed/ are made when missing
  // and must take files. Null with `error` otherwise.
  static std::optional<HotFolder> Open(const std::string& path, std::string& error);
  HotFolder(HotFolder&& other) noexcept;
  HotFolder& operator=(HotFolder&&) = delete;
  HotFolder(const HotFolder&) = delete;
  ~HotFolder();

  int folder() const { return folder_; }
  int sent() const { return sent_; }
  int failed() const { return failed_; }
  int events() const { return inotify_; }
  const std::string& path() const { return path_; }

  // Adds the jobs in the folder that are not queued yet, oldest first.
  void Scan();
  // Reads the inotify events there are (never waits). False with `error`
  // once the folder was removed or moved away.
  bool TakeEvents(std::string& error);

  std::optional<std::string> Front() const;
  void Pop();

 private:
  HotFolder() = default;
  void Queue(const std::string& name);

  std::string path_;
  int folder_ = -1;
  int sent_ = -1;
  int failed_ = -1;
  int inotify_ = -1;
  std::deque<std::string> queue_;
  std::unordered_set<std::string> queued_;
};

}  // namespace sender
