// SPDX-License-Identifier: GPL-3.0-or-later
#include "ProgressFormat.h"

#include "Controls.h"

#include <cmath>
#include <cstdio>

namespace {

// Multiplied, not divided, so the figures match to the last digit.
const double kPerKilobyte = 1.0 / 1024.0;

}  // namespace

void FormatByteCount(char text[kByteCountTextSize], long byteCount) {
  if (byteCount <= 1024) {
    std::snprintf(text, kByteCountTextSize, "%ld bytes", byteCount);
    return;
  }
  double kb = double(byteCount) * kPerKilobyte;
  if (kb >= 1024.0)
    std::snprintf(text, kByteCountTextSize, "%.2fMB", kb * kPerKilobyte);
  else
    std::snprintf(text, kByteCountTextSize, "%.2fKB", kb);
}

SInt16 ScaleProgressValue(long done, long total) {
  if (total > kLargestControlValue && done < total) {
    // Product first, then quotient; rint rounds ties to even in the default
    // rounding mode.
    return SInt16(std::rint(double(kLargestControlValue) * double(done) / double(total)));
  }
  return SInt16(done > kLargestControlValue ? kLargestControlValue : done);
}
