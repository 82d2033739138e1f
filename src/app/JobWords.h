// SPDX-License-Identifier: GPL-3.0-or-later
// The words that name where a job goes, shared by the failure alert, the
// progress dialog and the main window's outcome line; the serial line's own
// words are the transfer core's (LineWords.h).
#pragma once

#include "MacTypes.h"
#include "LineWords.h"

#include <cstddef>

class SimpleApp;

// "Serial port ttyUSB0" or "USB cutter Roland-GS-24": the chosen port or
// cutter as its menu shows it ("Serial port" or "USB cutter" alone when
// there is none). With `inSentence` the first word is lower case where it is
// an ordinary word ("serial port ttyUSB0").
void NameJobDevice(const SimpleApp& app, Boolean viaSerial, char* where, size_t size, bool inSentence = false);
