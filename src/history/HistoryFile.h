// SPDX-License-Identifier: GPL-3.0-or-later
// The history file: appended by every program that sends (the window,
// plotfeed-send, its hot folder), several at once, and kept to a bounded size.
//
// An append is one write() of a whole record to the file opened with
// O_APPEND, made while holding a shared flock() on the lock file beside it.
// When the file has grown past its limit, the appender that sees it takes the
// lock exclusively and writes the newest records into a new file, which it
// renames over the old one: every other appender opens the file under the
// shared lock, so none writes into the old file once it is replaced, and a
// reader sees either file whole.
#pragma once

#include "JobRecord.h"

#include <cstdint>
#include <string>
#include <vector>

namespace history {

struct HistoryLimits {
  // Past this many bytes the oldest records go, down to three quarters of it
  // (so that not every append trims).
  std::uint64_t maxBytes = 1024 * 1024;
};

// $XDG_STATE_HOME/plotfeed/history.jsonl, with ~/.local/state for an unset
// or relative XDG_STATE_HOME; "" when there is no home.
std::string DefaultHistoryPath();

// Appends the record, making the file's folder (mode 0700) when needed, and
// trims the file when it is past the limit. False with `error` (a sentence)
// when the record could not be written; a failed trim leaves the file whole.
bool AppendRecord(const std::string& path, const JobRecord& record, std::string& error,
                  const HistoryLimits& limits = {});

// Every record of the file, oldest first; lines that are no record are
// skipped. Empty when there is no file.
std::vector<JobRecord> ReadHistory(const std::string& path);

}  // namespace history
