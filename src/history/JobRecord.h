// SPDX-License-Identifier: GPL-3.0-or-later
// One job of the history: what was sent where, and how it ended. Each record
// is one line of JSON (JSON Lines), so that other tools (jq, a spreadsheet's
// import, a script) read the file as it is:
//
//   {"time":"2027-01-04T09:31:42+01:00","program":"plotfeed","file":"sign.plt",
//    "path":"/home/ann/jobs/sign.plt","size":42187,"destination":"USB cutter Roland-GS-24",
//    "outcome":"sent","sent":42187,"seconds":12.4}
//
// "paused" (seconds, part of "seconds") is added for a job the user paused,
// "reason" for a job that was not sent whole. Strings are UTF-8: a
// byte of a name that is not UTF-8 is written as U+FFFD.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace history {

struct JobRecord {
  std::string time;         // local time with its offset, ISO 8601 ("2027-01-04T09:31:42+01:00")
  std::string program;      // "plotfeed", "plotfeed-send", "plotfeed-send --watch"
  std::string file;         // the name shown to the user
  std::string path;         // the file's absolute path ("-": standard input)
  std::uint64_t size = 0;   // the file's bytes
  std::string destination;  // "USB cutter Roland-GS-24", "serial port ttyUSB0"
  std::string outcome;      // "sent", "stopped", "failed", "empty"
  std::uint64_t sent = 0;   // the bytes of the file that reached the device
  double seconds = 0;       // from the job's start to its end
  std::string reason;       // why it was not sent whole; "" otherwise
  double paused = 0;        // of `seconds`, how long the user held the job
};

// The present moment as JobRecord::time has it.
std::string TimeNow();

// The record as one line of JSON, with its '\n'.
std::string EncodeRecord(const JobRecord& record);
// A line as EncodeRecord wrote it (other fields and their order may vary;
// unknown fields are skipped); nullopt for a line that is no such record
// (torn, edited, empty).
std::optional<JobRecord> DecodeRecord(const std::string& line);

}  // namespace history
