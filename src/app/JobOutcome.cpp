// SPDX-License-Identifier: GPL-3.0-or-later
#include "JobOutcome.h"

#include "LocalizedText.h"

#include "ProgressFormat.h"
#include "ShortFileName.h"

#include <cstdio>

namespace {

constexpr const char* kHoldsStart =
    LocalizableText("JobOutcome", "The cutter holds the start of this job: clear its buffer before the next job.");

bool HasText(const char* text) { return text != nullptr && text[0] != '\0'; }

}  // namespace

void FormatJobOutcome(const JobOutcome& outcome, char* text, size_t size) {
  if (size == 0) return;
  char name[300];
  if (HasText(outcome.fileName)) {
    // Shortened as the progress dialog shows it: a long name never makes
    // the line wider than the screen.
    char shown[256];
    ShortenFileName(outcome.fileName, shown, sizeof shown);
    std::snprintf(name, sizeof name, LocalizedText("JobOutcome", "\u201c%s\u201d"), shown);
  } else {
    std::snprintf(name, sizeof name, "%s", LocalizedText("JobOutcome", "the file"));
  }
  const char* where = HasText(outcome.where) ? outcome.where : LocalizedText("JobOutcome", "the device");
  char whole[kByteCountTextSize];
  char part[kByteCountTextSize];
  FormatShortByteCount(whole, outcome.size);
  // "(41.2 KB, 100 × 50 mm)" where the file is told in brackets.
  char sized[kByteCountTextSize + 80];
  if (HasText(outcome.drawingSize))
    std::snprintf(sized, sizeof sized, "%s, %s", whole, outcome.drawingSize);
  else
    std::snprintf(sized, sizeof sized, "%s", whole);
  FormatShortByteCount(part, outcome.sent);
  const char* bound = outcome.sentAtMost ? LocalizedText("JobOutcome", "at most ") : "";
  char at[16];
  std::snprintf(at, sizeof at, "%02d:%02d", outcome.hour % 24, outcome.minute % 60);
  // ", paused for 1 min 5 s" after a job the user paused, else nothing.
  char paused[kByteCountTextSize + 16] = "";
  if (outcome.pausedSeconds > 0) {
    char held[kByteCountTextSize];
    FormatDuration(held, outcome.pausedSeconds);
    std::snprintf(paused, sizeof paused, LocalizedText("JobOutcome", ", paused for %s"), held);
  }

  switch (outcome.kind) {
    case kJobSent: {
      char took[kByteCountTextSize];
      FormatDuration(took, outcome.seconds);
      std::snprintf(text, size, LocalizedText("JobOutcome", "Sent %s (%s) to %s in %s%s, at %s."), name, sized, where,
                    took, paused, at);
      return;
    }
    case kJobStopped:
      if (outcome.sent > 0)
        std::snprintf(text, size, LocalizedText("JobOutcome", "Stopped %s after %s%s of %s to %s%s, at %s.\n%s"), name,
                      bound, part, whole, where, paused, at, LocalizedText("JobOutcome", kHoldsStart));
      else
        std::snprintf(text, size, LocalizedText("JobOutcome", "Stopped %s before any of it went to %s%s, at %s."), name,
                      where, paused, at);
      return;
    case kJobEmpty:
      std::snprintf(text, size, LocalizedText("JobOutcome", "Nothing sent: %s is empty, at %s."), name, at);
      return;
    case kJobFailed: {
      const char* reason =
          HasText(outcome.reason) ? outcome.reason : LocalizedText("JobOutcome", "the reason is not known");
      if (!HasText(outcome.fileName))
        std::snprintf(text, size, LocalizedText("JobOutcome", "Not sent, at %s.\n%s"), at, reason);
      else if (outcome.sent >= outcome.size && outcome.sent > 0)
        // Every byte was handed over, but its end was not seen to arrive
        // (a failed last write, a drain that ran out of time).
        std::snprintf(text, size, LocalizedText("JobOutcome", "Not sent whole: %s (%s) to %s%s, at %s.\n%s\n%s"), name,
                      sized, where, paused, at, reason, LocalizedText("JobOutcome", kHoldsStart));
      else if (outcome.sent > 0)
        std::snprintf(text, size,
                      LocalizedText("JobOutcome", "Not sent whole: %s%s of %s of %s went to %s%s, at %s.\n%s\n%s"),
                      bound, part, whole, name, where, paused, at, reason, LocalizedText("JobOutcome", kHoldsStart));
      else
        std::snprintf(text, size, LocalizedText("JobOutcome", "Not sent: %s (%s)%s, at %s.\n%s"), name, sized, paused,
                      at, reason);
      return;
    }
  }
  text[0] = '\0';
}
