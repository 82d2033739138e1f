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

// The figures of the progress dialog's estimate and of the main window's
// outcome line, each with a decimal point whatever the session's locale:
// the words around them are English.
//
// A size as the outcome line gives it: "%ld bytes" up to 1024 bytes, else
// "%.1f KB" below 1024 KB, else "%.1f MB" ("41.2 KB").
void FormatShortByteCount(char text[kByteCountTextSize], long byteCount);
// A speed: "%.0f bytes/s" below 1024, else "%.1f KB/s", else "%.1f MB/s".
void FormatTransferRate(char text[kByteCountTextSize], double bytesPerSecond);
// A length of time, rounded up to the second: "less than a second" below
// 0.5 s, "%d s" below a minute, "%d min %d s" below an hour, else "%d h %d
// min".
void FormatDuration(char text[kByteCountTextSize], double seconds);
// The estimate line: "<speed> · about <time> left", or "<speed>" alone when
// nothing is left to send ("less than a second left" below half a second).
// Empty for a rate of zero or less.
void FormatEstimate(char text[kByteCountTextSize], double bytesPerSecond, double bytesLeft);
