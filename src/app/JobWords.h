// SPDX-License-Identifier: GPL-3.0-or-later
// The words that name where a job goes, shared by the failure alert, the
// progress dialog and the main window's outcome line.
#pragma once

#include "MacTypes.h"
#include "SerialTypes.h"

#include <cstddef>

class SimpleApp;

// "Serial port ttyUSB0" or "USB cutter Roland-GS-24": the chosen port or
// cutter as its menu shows it ("Serial port" or "USB cutter" alone when
// there is none). With `inSentence` the first word is lower case where it is
// an ordinary word ("serial port ttyUSB0").
void NameJobDevice(const SimpleApp& app, Boolean viaSerial, char* where, size_t size, bool inSentence = false);

// The line settings in the status line's words: "9600 baud, 8 data bits, no
// parity, 1 stop bit, RTS/CTS".
void DescribeSerialLine(const SerialPortInfoRecord& settings, char* text, size_t size);

// The most bytes a second the line carries: the rate over the bits of one
// character (start bit, data bits, parity bit, stop bits: 10 for 8N1, 11 for
// 8E1 or 8N2, 12 for 8E2).
double SerialLineBytesPerSecond(const SerialPortInfoRecord& settings);
