// SPDX-License-Identifier: GPL-3.0-or-later
// plotfeed-send's part of the job history: a record for each job it sends
// (one at a time or from the hot folder), and --history, which prints it.
#pragma once

#include "JobRecord.h"

#include <cstdint>
#include <ostream>
#include <string>

namespace sender {

struct SenderJob {
  const char* program = "";  // "plotfeed-send", "plotfeed-send --watch"
  std::string file;          // the name shown: the file's own name, "Standard input"
  std::string path;          // the file's path as given or found ("-": standard input)
  std::uint64_t size = 0;    // the file's bytes (what was read, for standard input)
  std::string where;         // CatalogEntry::Where()
  const char* outcome = "";  // "sent", "stopped", "failed", "empty"
  std::uint64_t sent = 0;    // the bytes the device took
  double seconds = 0;
  std::string reason;  // for a job not sent whole
};

// Appends the job to the history; false with `error` when it could not be
// written (the job itself is done either way).
bool RecordInHistory(const SenderJob& job, std::string& error);

// One record as --history prints it: tab-separated fields, time, outcome,
// file, size, destination, sent, seconds, program, path, reason; a tab,
// newline or backslash inside a field is written \t, \n, \\.
std::string HistoryLine(const history::JobRecord& record);

// Prints the history, newest first, one HistoryLine each; nothing for an
// empty history.
void PrintHistory(std::ostream& out);

}  // namespace sender
