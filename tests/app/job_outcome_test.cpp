// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's line about the last job, for each way a job ends.
#include "JobOutcome.h"
#include "german_locale.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include <ostream>
#include <string>

namespace {

struct OutcomeCase {
  const char* name;
  JobOutcome outcome;
  const char* text;
};
void PrintTo(const OutcomeCase& c, std::ostream* os) { *os << c.name; }

constexpr char kCutter[] = "USB cutter Roland-GS-24";
constexpr char kReason[] = "USB cutter Roland-GS-24: the cutter was unplugged.";

const OutcomeCase kOutcomes[] = {
    {"SentWhole",
     {kJobSent, "sign.plt", 42189, 42189, kCutter, 11.4, 14, 3, ""},
     "Sent \u201csign.plt\u201d (41.2 KB) to USB cutter Roland-GS-24 in 12 s, at 14:03."},
    {"SentInAMoment",
     {kJobSent, "a.plt", 300, 300, "serial port ttyUSB0", 0.2, 9, 5, ""},
     "Sent \u201ca.plt\u201d (300 bytes) to serial port ttyUSB0 in less than a second, at 09:05."},
    {"SentOverMinutes",
     {kJobSent, "big.plt", 2 * 1048576, 2 * 1048576, kCutter, 125, 23, 59, ""},
     "Sent \u201cbig.plt\u201d (2.0 MB) to USB cutter Roland-GS-24 in 2 min 5 s, at 23:59."},
    {"StoppedPartWay",
     {kJobStopped, "sign.plt", 42189, 12288, kCutter, 3, 14, 3, ""},
     "Stopped \u201csign.plt\u201d after 12.0 KB of 41.2 KB to USB cutter Roland-GS-24, at 14:03.\n"
     "The cutter holds the start of this job: clear its buffer before the next job."},
    {"StoppedAfterABound",
     {kJobStopped, "sign.plt", 7400, 4169, "serial port ttyUSB0", 3, 14, 3, "", true},
     "Stopped \u201csign.plt\u201d after at most 4.1 KB of 7.2 KB to serial port ttyUSB0, at 14:03.\n"
     "The cutter holds the start of this job: clear its buffer before the next job."},
    {"StoppedBeforeAByte",
     {kJobStopped, "sign.plt", 42189, 0, kCutter, 3, 14, 3, ""},
     "Stopped \u201csign.plt\u201d before any of it went to USB cutter Roland-GS-24, at 14:03."},
    {"FailedBeforeAByte",
     {kJobFailed, "sign.plt", 42189, 0, kCutter, 5, 14, 3, kReason},
     "Not sent: \u201csign.plt\u201d (41.2 KB), at 14:03.\nUSB cutter Roland-GS-24: the cutter was unplugged."},
    {"FailedPartWay",
     {kJobFailed, "sign.plt", 42189, 2048, kCutter, 5, 14, 3, kReason},
     "Not sent whole: 2.0 KB of 41.2 KB of \u201csign.plt\u201d went to USB cutter Roland-GS-24, at 14:03.\n"
     "USB cutter Roland-GS-24: the cutter was unplugged.\n"
     "The cutter holds the start of this job: clear its buffer before the next job."},
    {"FailedPartWayWithABound",
     {kJobFailed, "sign.plt", 42189, 2048, "serial port ttyUSB0", 5, 14, 3, kReason, true},
     "Not sent whole: at most 2.0 KB of 41.2 KB of \u201csign.plt\u201d went to serial port ttyUSB0, at 14:03.\n"
     "USB cutter Roland-GS-24: the cutter was unplugged.\n"
     "The cutter holds the start of this job: clear its buffer before the next job."},
    {"FailedAtTheEnd",
     {kJobFailed, "sign.plt", 2400, 2400, "serial port ttyUSB0", 33, 14, 3,
      "Serial port ttyUSB0: the last bytes did not leave the port."},
     "Not sent whole: \u201csign.plt\u201d (2.3 KB) to serial port ttyUSB0, at 14:03.\n"
     "Serial port ttyUSB0: the last bytes did not leave the port.\n"
     "The cutter holds the start of this job: clear its buffer before the next job."},
    {"FailedWithoutAFile",
     {kJobFailed, "", 0, 0, kCutter, 0, 8, 0, "USB cutter Roland-GS-24 is not attached."},
     "Not sent, at 08:00.\nUSB cutter Roland-GS-24 is not attached."},
    // With the drawing's size where the reader understood the job: beside
    // the file's bytes in brackets, and nowhere else.
    {"SentWithItsSize",
     {kJobSent, "sign.plt", 42189, 42189, kCutter, 11.4, 14, 3, "", false, 0, "100 \u00d7 50 mm"},
     "Sent \u201csign.plt\u201d (41.2 KB, 100 \u00d7 50 mm) to USB cutter Roland-GS-24 in 12 s, at 14:03."},
    {"FailedWithItsSize",
     {kJobFailed, "sign.plt", 42189, 0, kCutter, 5, 14, 3, kReason, false, 0, "12.5 \u00d7 3 mm"},
     "Not sent: \u201csign.plt\u201d (41.2 KB, 12.5 \u00d7 3 mm), at 14:03.\nUSB cutter Roland-GS-24: the cutter was "
     "unplugged."},
    {"StoppedWithItsSize",
     {kJobStopped, "sign.plt", 42189, 12288, kCutter, 3, 14, 3, "", false, 0, "100 \u00d7 50 mm"},
     "Stopped \u201csign.plt\u201d after 12.0 KB of 41.2 KB to USB cutter Roland-GS-24, at 14:03.\n"
     "The cutter holds the start of this job: clear its buffer before the next job."},
    // A job the user paused says for how long, before its time of day.
    {"SentAfterAPause",
     {kJobSent, "sign.plt", 42189, 42189, kCutter, 80, 14, 3, "", false, 64.2},
     "Sent \u201csign.plt\u201d (41.2 KB) to USB cutter Roland-GS-24 in 1 min 20 s, paused for 1 min 5 s, at 14:03."},
    {"StoppedWhilePaused",
     {kJobStopped, "sign.plt", 42189, 12288, kCutter, 9, 14, 3, "", false, 6},
     "Stopped \u201csign.plt\u201d after 12.0 KB of 41.2 KB to USB cutter Roland-GS-24, paused for 6 s, at 14:03.\n"
     "The cutter holds the start of this job: clear its buffer before the next job."},
    {"StoppedPausedBeforeAByte",
     {kJobStopped, "sign.plt", 42189, 0, kCutter, 9, 14, 3, "", false, 0.2},
     "Stopped \u201csign.plt\u201d before any of it went to USB cutter Roland-GS-24, paused for less than a second, "
     "at 14:03."},
    {"FailedPartWayAfterAPause",
     {kJobFailed, "sign.plt", 42189, 2048, kCutter, 50, 14, 3, kReason, false, 40},
     "Not sent whole: 2.0 KB of 41.2 KB of \u201csign.plt\u201d went to USB cutter Roland-GS-24, paused for 40 s, at "
     "14:03.\n"
     "USB cutter Roland-GS-24: the cutter was unplugged.\n"
     "The cutter holds the start of this job: clear its buffer before the next job."},
    {"SentWithItsSizeAfterAPause",
     {kJobSent, "sign.plt", 42189, 42189, kCutter, 80, 14, 3, "", false, 64.2, "100 \u00d7 50 mm"},
     "Sent \u201csign.plt\u201d (41.2 KB, 100 \u00d7 50 mm) to USB cutter Roland-GS-24 in 1 min 20 s, paused for 1 min "
     "5 s, at 14:03."},
    {"Empty",
     {kJobEmpty, "empty.plt", 0, 0, kCutter, 0, 14, 3, ""},
     "Nothing sent: \u201cempty.plt\u201d is empty, at 14:03."},
};

class JobOutcomeText : public ::testing::TestWithParam<OutcomeCase> {};

TEST_P(JobOutcomeText, SaysWhatHappened) {
  char text[1024];
  FormatJobOutcome(GetParam().outcome, text, sizeof text);
  EXPECT_EQ(std::string(text), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Ends, JobOutcomeText, ::testing::ValuesIn(kOutcomes),
                         [](const auto& info) { return std::string(info.param.name); });

// A long name loses its middle as in the progress dialog: its start and its
// end (with the extension) stay, and the line stays as long as for a name
// of 48 characters.
TEST(JobOutcomeText, ALongNameIsShortenedInItsMiddle) {
  const std::string name = std::string(120, 'a') + std::string(116, 'b') + ".plt";
  const JobOutcome outcome{kJobSent, name.c_str(), 300, 300, kCutter, 0.2, 9, 5, ""};
  char text[1024];
  FormatJobOutcome(outcome, text, sizeof text);
  EXPECT_EQ(std::string(text),
            "Sent \u201c" + std::string(23, 'a') + "\u2026" + std::string(19, 'b') +
                ".plt\u201d (300 bytes) to USB cutter Roland-GS-24 in less than a second, at 09:05.");
}

// The figures keep their decimal point in a German locale.
TEST(JobOutcomeText, KeepsItsDecimalPointInAGermanSession) {
  if (!support::EnterGermanLocale()) GTEST_SKIP() << "de_DE.UTF-8 cannot be built here (localedef, locales)";
  // German figures, English words: the texts are the table's (tests/lang
  // has the German ones).
  setenv("LANGUAGE", "en", 1);
  for (const OutcomeCase& c : kOutcomes) {
    char text[1024];
    FormatJobOutcome(c.outcome, text, sizeof text);
    EXPECT_EQ(std::string(text), c.text) << c.name;
  }
  setlocale(LC_ALL, "C");
}

// A line that does not fit is cut, never run past its buffer.
TEST(JobOutcomeText, ALongNameIsCutToTheBuffer) {
  const std::string name(600, 'n');
  char text[64];
  FormatJobOutcome({kJobSent, name.c_str(), 1, 1, kCutter, 1, 1, 1, ""}, text, sizeof text);
  EXPECT_EQ(std::string(text).size(), sizeof text - 1);
}

}  // namespace
