// SPDX-License-Identifier: GPL-3.0-or-later
// The byte counts and bar values the progress dialog shows.
#include "ProgressFormat.h"
#include "german_locale.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include <string>

namespace {

struct CountCase {
  long bytes;
  const char* text;
};

// Around each unit boundary; the unit is chosen before rounding, so the
// last counts below a megabyte still read as kilobytes.
const CountCase kCounts[] = {
    {0, "0 bytes"},      {1, "1 bytes"},         {1024, "1024 bytes"},      {1025, "1.00KB"},
    {1536, "1.50KB"},    {1048570, "1023.99KB"}, {1048571, "1024.00KB"},    {1048575, "1024.00KB"},
    {1048576, "1.00MB"}, {1572864, "1.50MB"},    {2147483647, "2048.00MB"},
};

TEST(FormatByteCount, ChoosesUnitAndDigits) {
  for (const CountCase& c : kCounts) {
    char text[kByteCountTextSize];
    FormatByteCount(text, c.bytes);
    EXPECT_EQ(std::string(text), c.text) << "for " << c.bytes << " bytes";
  }
}

// The window's toolkit takes the session's numeric locale at start; the
// counts keep their decimal point, as the English words around them do.
TEST(FormatByteCount, KeepsTheDecimalPointInAGermanSession) {
  if (!support::EnterGermanLocale()) GTEST_SKIP() << "de_DE.UTF-8 cannot be built here (localedef, locales)";
  // German figures, English words: the texts are the table's (tests/lang
  // has the German ones).
  setenv("LANGUAGE", "en", 1);
  for (const CountCase& c : kCounts) {
    char text[kByteCountTextSize];
    FormatByteCount(text, c.bytes);
    EXPECT_EQ(std::string(text), c.text) << "for " << c.bytes << " bytes";
  }
  setlocale(LC_ALL, "C");
}

struct ScaleCase {
  long done;
  long total;
  SInt16 value;
};

const ScaleCase kScales[] = {
    {0, 0, 0},          // empty file: nothing to scale
    {100, 32767, 100},  // a total that fits: the count itself
    {32767, 32767, 32767},
    {16384, 32768, 16384},  // 16383.5 rounds to even, upwards
    {32767, 65534, 16384},  // 16383.5, upwards to even
    {32765, 65534, 16382},  // 16382.5, downwards to even
    {32768, 32768, 32767},  // done equal to a large total
    {100000, 100000, 32767},
    {50000, 100000, 16384},  // 16383.5
    {1, 100000, 0},
    {2147483646, 2147483647, 32767},
};

TEST(ScaleProgressValue, ScalesLargeTotalsRoundingTiesToEven) {
  for (const ScaleCase& c : kScales)
    EXPECT_EQ(ScaleProgressValue(c.done, c.total), c.value) << c.done << " of " << c.total;
}

}  // namespace

namespace {

// The dialog's estimate line and the outcome line's figures: one table, read
// in the C locale and again in a German session, where they must not change
// (the words around them are English).
struct FigureCase {
  const char* what;
  std::string (*format)();
  const char* text;
};

template <void (*Format)(char*, long), long Bytes>
std::string Short() {
  char text[kByteCountTextSize];
  Format(text, Bytes);
  return text;
}

std::string Estimate(double rate, double left) {
  char text[kByteCountTextSize];
  FormatEstimate(text, rate, left);
  return text;
}

std::string Duration(double seconds) {
  char text[kByteCountTextSize];
  FormatDuration(text, seconds);
  return text;
}

const FigureCase kFigures[] = {
    {"a small file", Short<FormatShortByteCount, 1024>, "1024 bytes"},
    {"kilobytes", Short<FormatShortByteCount, 42189>, "41.2 KB"},
    {"megabytes", Short<FormatShortByteCount, 1572864>, "1.5 MB"},
    // 9600 baud, 8N1: 960 bytes a second; 24 KB take 26 s.
    {"serial before the first byte", [] { return Estimate(960.0, 24600.0); }, "960 bytes/s \u00b7 about 26 s left"},
    {"USB", [] { return Estimate(390.0 * 1024, 400000.0); }, "390.0 KB/s \u00b7 about 2 s left"},
    {"fast", [] { return Estimate(2.5 * 1048576, 1.0); }, "2.5 MB/s \u00b7 less than a second left"},
    {"minutes", [] { return Estimate(100.0, 12345.0); }, "100 bytes/s \u00b7 about 2 min 4 s left"},
    {"nothing left", [] { return Estimate(960.0, 0.0); }, "960 bytes/s"},
    {"no rate yet", [] { return Estimate(0.0, 100.0); }, ""},
    {"rounded up", [] { return Duration(11.2); }, "12 s"},
    {"hours", [] { return Duration(3 * 3600 + 125.0); }, "3 h 2 min"},
    {"under half a second", [] { return Duration(0.3); }, "less than a second"},
};

void ExpectFigures() {
  for (const FigureCase& c : kFigures) EXPECT_EQ(c.format(), c.text) << c.what;
}

TEST(FormatFigures, SpeedTimeAndSize) { ExpectFigures(); }

TEST(FormatFigures, KeepTheDecimalPointInAGermanSession) {
  if (!support::EnterGermanLocale()) GTEST_SKIP() << "de_DE.UTF-8 cannot be built here (localedef, locales)";
  // German figures, English words: the texts are the table's (tests/lang
  // has the German ones).
  setenv("LANGUAGE", "en", 1);
  ExpectFigures();
  setlocale(LC_ALL, "C");
}

}  // namespace
