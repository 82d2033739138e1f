// SPDX-License-Identifier: GPL-3.0-or-later
#include "ProgressFormat.h"

#include "Controls.h"

#include <clocale>
#include <cmath>
#include <cstdio>
#include <locale.h>

namespace {

// Multiplied, not divided, so the figures match to the last digit.
const double kPerKilobyte = 1.0 / 1024.0;

// The counts keep their decimal point whatever the session's locale (the
// window's toolkit takes the session's numeric locale at start): the words
// around them are English, so the number is too.
void FormatInCLocale(char text[kByteCountTextSize], const char* format, double value) {
  static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t(0));
  const locale_t previous = cLocale != locale_t(0) ? uselocale(cLocale) : locale_t(0);
  std::snprintf(text, kByteCountTextSize, format, value);
  if (previous != locale_t(0)) uselocale(previous);
}

}  // namespace

void FormatByteCount(char text[kByteCountTextSize], long byteCount) {
  if (byteCount <= 1024) {
    std::snprintf(text, kByteCountTextSize, "%ld bytes", byteCount);
    return;
  }
  double kb = double(byteCount) * kPerKilobyte;
  if (kb >= 1024.0)
    FormatInCLocale(text, "%.2fMB", kb * kPerKilobyte);
  else
    FormatInCLocale(text, "%.2fKB", kb);
}

SInt16 ScaleProgressValue(long done, long total) {
  if (total > kLargestControlValue && done < total) {
    // Product first, then quotient; rint rounds ties to even in the default
    // rounding mode.
    return SInt16(std::rint(double(kLargestControlValue) * double(done) / double(total)));
  }
  return SInt16(done > kLargestControlValue ? kLargestControlValue : done);
}
