// SPDX-License-Identifier: GPL-3.0-or-later
// The two pieces of arithmetic behind the progress dialog, kept apart from
// the dialog so that they can be checked on their own.
#pragma once

#include "MacTypes.h"

// Room for the text of one byte count; the longest ("-2147483648 bytes")
// needs 18 characters.
enum { kByteCountTextSize = 100 };

// Writes the count as people read it: "%d bytes" up to 1024 bytes, else
// "%.2fKB" below 1024.0 KB, else "%.2fMB". The unit is chosen on the
// unscaled value, so 1048571 bytes read "1024.00KB".
void FormatByteCount(char text[kByteCountTextSize], long byteCount);

// The progress bar's value for `done` of `total`, 0 to 32767: the count
// itself while the total fits a control value, else scaled to 32767 and
// rounded to the nearest, ties to even.
SInt16 ScaleProgressValue(long done, long total);
