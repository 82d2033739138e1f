// SPDX-License-Identifier: GPL-3.0-or-later
#include "ProgressFormat.h"

#include "LocalizedText.h"

#include "Controls.h"

#include <clocale>
#include <cmath>
#include <cstdio>
#include <locale.h>

namespace {

// Multiplied, not divided, so the figures match to the last digit.
const double kPerKilobyte = 1.0 / 1024.0;

// The counts keep their decimal point whatever the session's locale (the
// window's toolkit takes the session's numeric locale at start): the
// program's figures read the same in every language.
void FormatInCLocale(char text[kByteCountTextSize], const char* format, double value) {
  static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t(0));
  const locale_t previous = cLocale != locale_t(0) ? uselocale(cLocale) : locale_t(0);
  std::snprintf(text, kByteCountTextSize, format, value);
  if (previous != locale_t(0)) uselocale(previous);
}

// "%ld bytes" up to 1024 bytes, else kilobytes below 1024.0 KB, else
// megabytes, in the forms given. The unit is chosen on the unscaled value.
void FormatScaledCount(char text[kByteCountTextSize], long byteCount, const char* kbFormat, const char* mbFormat) {
  if (byteCount <= 1024) {
    std::snprintf(text, kByteCountTextSize, LocalizedText("Progress", "%ld bytes"), byteCount);
    return;
  }
  double kb = double(byteCount) * kPerKilobyte;
  if (kb >= 1024.0)
    FormatInCLocale(text, mbFormat, kb * kPerKilobyte);
  else
    FormatInCLocale(text, kbFormat, kb);
}

}  // namespace

void FormatByteCount(char text[kByteCountTextSize], long byteCount) {
  FormatScaledCount(text, byteCount, LocalizedText("Progress", "%.2fKB"), LocalizedText("Progress", "%.2fMB"));
}

void FormatShortByteCount(char text[kByteCountTextSize], long byteCount) {
  FormatScaledCount(text, byteCount, LocalizedText("Progress", "%.1f KB"), LocalizedText("Progress", "%.1f MB"));
}

void FormatTransferRate(char text[kByteCountTextSize], double bytesPerSecond) {
  if (bytesPerSecond < 1024.0) {
    FormatInCLocale(text, LocalizedText("Progress", "%.0f bytes/s"), bytesPerSecond);
    return;
  }
  double kb = bytesPerSecond * kPerKilobyte;
  if (kb >= 1024.0)
    FormatInCLocale(text, LocalizedText("Progress", "%.1f MB/s"), kb * kPerKilobyte);
  else
    FormatInCLocale(text, LocalizedText("Progress", "%.1f KB/s"), kb);
}

void FormatDuration(char text[kByteCountTextSize], double seconds) {
  if (!(seconds >= 0.5)) {
    std::snprintf(text, kByteCountTextSize, "%s", LocalizedText("Progress", "less than a second"));
    return;
  }
  // Whole seconds, rounded up: an estimate that says 0 s while bytes are
  // still to go reads as a hang. Capped far above any job's length.
  const long whole = seconds > 360000.0 ? 360000L : long(std::ceil(seconds));
  if (whole < 60)
    std::snprintf(text, kByteCountTextSize, LocalizedText("Progress", "%ld s"), whole);
  else if (whole < 3600)
    std::snprintf(text, kByteCountTextSize, LocalizedText("Progress", "%ld min %ld s"), whole / 60, whole % 60);
  else
    std::snprintf(text, kByteCountTextSize, LocalizedText("Progress", "%ld h %ld min"), whole / 3600,
                  whole % 3600 / 60);
}

void FormatEstimate(char text[kByteCountTextSize], double bytesPerSecond, double bytesLeft) {
  text[0] = '\0';
  if (!(bytesPerSecond > 0.0)) return;
  char rate[kByteCountTextSize];
  FormatTransferRate(rate, bytesPerSecond);
  if (!(bytesLeft > 0.0)) {
    std::snprintf(text, kByteCountTextSize, "%s", rate);
    return;
  }
  const double seconds = bytesLeft / bytesPerSecond;
  if (seconds < 0.5) {
    std::snprintf(text, kByteCountTextSize, LocalizedText("Progress", "%.40s \u00b7 less than a second left"), rate);
    return;
  }
  char left[kByteCountTextSize];
  FormatDuration(left, seconds);
  std::snprintf(text, kByteCountTextSize, LocalizedText("Progress", "%.40s \u00b7 about %.40s left"), rate, left);
}

SInt16 ScaleProgressValue(long done, long total) {
  if (total > kLargestControlValue && done < total) {
    // Product first, then quotient; rint rounds ties to even in the default
    // rounding mode.
    return SInt16(std::rint(double(kLargestControlValue) * double(done) / double(total)));
  }
  return SInt16(done > kLargestControlValue ? kLargestControlValue : done);
}
