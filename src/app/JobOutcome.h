// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's line about the last job, under the status lines until
// the next job: sent whole, stopped by the user, failed, or empty.
#pragma once

#include <cstddef>

enum JobOutcomeKind { kJobSent, kJobStopped, kJobFailed, kJobEmpty };

struct JobOutcome {
  JobOutcomeKind kind;
  const char* fileName;  // the display name; "" or null when there was no file yet
  long size;             // the file's bytes
  long sent;             // the bytes that reached the device
  const char* where;     // in a sentence: "USB cutter Roland-GS-24", "serial port ttyUSB0"
  double seconds;        // from the job's start to its end
  int hour;              // when it ended, local time
  int minute;
  const char* reason;            // for a failure: the alert's second line
  bool sentAtMost = false;       // `sent` is only an upper bound: the texts say "at most"
  double pausedSeconds = 0;      // how long the user paused it (part of `seconds`)
  const char* drawingSize = "";  // "100 × 50 mm" beside the file's bytes; "" or null: not known
};

// The outcome in the program's words, one or two lines (no trailing newline):
//   Sent “sign.plt” (41.2 KB) to USB cutter Roland-GS-24 in 12 s, at 14:03.
//   Sent “sign.plt” (41.2 KB, 100 × 50 mm) to …   (with the drawing's size)
//   Stopped “sign.plt” after 12.0 KB of 41.2 KB to …, at 14:03.   ("after at most …" for a bound)
//   The cutter holds the start of this job: clear its buffer before the next job.
//   Not sent: “sign.plt” (41.2 KB), at 14:03.   (or "Not sent whole: …" once bytes went)
//   <the alert's reason>
// A job the user paused says for how long before its time of day:
//   Sent “sign.plt” (41.2 KB) to … in 1 min 20 s, paused for 1 min 5 s, at 14:03.
void FormatJobOutcome(const JobOutcome& outcome, char* text, size_t size);
