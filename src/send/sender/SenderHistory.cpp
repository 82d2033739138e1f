// SPDX-License-Identifier: GPL-3.0-or-later
#include "SenderHistory.h"

#include "HistoryFile.h"
#include "LocalizedText.h"
#include "ShownText.h"

#include <stdlib.h>

#include <cstdio>
#include <vector>

namespace sender {
namespace {

std::string Field(const std::string& text) {
  std::string out;
  for (const char c : text) {
    if (c == '\t')
      out += "\\t";
    else if (c == '\n')
      out += "\\n";
    else if (c == '\r')
      out += "\\r";
    else if (c == '\\')
      out += "\\\\";
    else
      out += c;
  }
  // Names come from outside (a folder's writer, the file itself): the rest
  // of what could steer the terminal is written out as everywhere else.
  // Backslashes are doubled already, so a written-out control is told from
  // a name that holds the same characters.
  return ShownText(out);
}

// The path as the history keeps it: absolute, so that it names the file
// from anywhere; as given when it cannot be made so.
std::string AbsolutePath(const std::string& path) {
  if (path.empty() || path == "-") return path;
  char* resolved = realpath(path.c_str(), nullptr);
  if (resolved == nullptr) return path;
  std::string absolute = resolved;
  free(resolved);
  return absolute;
}

// "Serial port ttyUSB0" in a sentence, as the window writes it, in the
// language it was said in.
std::string InSentence(std::string where) {
  const std::string start = LocalizedText("JobWords", "Serial port ");
  if (where.rfind(start, 0) == 0)
    where.replace(0, start.size(), std::string(LocalizedText("JobWords", "serial port")) + " ");
  return where;
}

}  // namespace

bool RecordInHistory(const SenderJob& job, std::string& error) {
  history::JobRecord record;
  record.time = history::TimeNow();
  record.program = job.program;
  record.file = job.file;
  record.path = AbsolutePath(job.path);
  record.size = job.size;
  record.destination = InSentence(job.where);
  record.outcome = job.outcome;
  record.sent = job.sent;
  record.seconds = job.seconds;
  record.reason = job.reason;
  return history::AppendRecord(history::DefaultHistoryPath(), record, error);
}

std::string HistoryLine(const history::JobRecord& record) {
  char seconds[32];
  std::snprintf(seconds, sizeof seconds, "%.1f", record.seconds);
  return Field(record.time) + "\t" + Field(record.outcome) + "\t" + Field(record.file) + "\t" +
         std::to_string(record.size) + "\t" + Field(record.destination) + "\t" + std::to_string(record.sent) + "\t" +
         seconds + "\t" + Field(record.program) + "\t" + Field(record.path) + "\t" + Field(record.reason);
}

void PrintHistory(std::ostream& out) {
  const std::vector<history::JobRecord> records = history::ReadHistory(history::DefaultHistoryPath());
  for (auto record = records.rbegin(); record != records.rend(); ++record) out << HistoryLine(*record) << "\n";
}

}  // namespace sender
