// SPDX-License-Identifier: GPL-3.0-or-later
#include "JobHistory.h"

#include "HistoryFile.h"

#include <string>

namespace {

const char* OutcomeWord(JobOutcomeKind kind) {
  switch (kind) {
    case kJobSent:
      return "sent";
    case kJobStopped:
      return "stopped";
    case kJobEmpty:
      return "empty";
    case kJobFailed:
      break;
  }
  return "failed";
}

std::string Text(const char* text) { return text != nullptr ? text : ""; }

}  // namespace

void RecordJobInHistory(const JobOutcome& outcome, const char* path) {
  history::JobRecord record;
  record.time = history::TimeNow();
  record.program = "plotfeed";
  record.file = Text(outcome.fileName);
  record.path = Text(path);
  record.size = outcome.size > 0 ? std::uint64_t(outcome.size) : 0;
  record.destination = Text(outcome.where);
  record.outcome = OutcomeWord(outcome.kind);
  record.sent = outcome.sent > 0 ? std::uint64_t(outcome.sent) : 0;
  record.seconds = outcome.seconds;
  record.paused = outcome.pausedSeconds;
  if (outcome.kind == kJobFailed) record.reason = Text(outcome.reason);
  // The job is done whatever became of its record: nothing to tell the user
  // in the middle of a day's work.
  std::string error;
  history::AppendRecord(history::DefaultHistoryPath(), record, error);
}
