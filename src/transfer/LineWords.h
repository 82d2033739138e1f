// SPDX-License-Identifier: GPL-3.0-or-later
// The serial line in people's words and its most bytes a second, for every
// program that tells where a job goes and how fast it can go.
#pragma once

#include "SerialTypes.h"

#include <cstddef>

// The line settings in the status line's words: "9600 baud, 8 data bits, no
// parity, 1 stop bit, RTS/CTS".
void DescribeSerialLine(const SerialPortInfoRecord& settings, char* text, size_t size);

// The most bytes a second the line carries: the rate over the bits of one
// character (start bit, data bits, parity bit, stop bits: 10 for 8N1, 11 for
// 8E1 or 8N2, 12 for 8E2).
double SerialLineBytesPerSecond(const SerialPortInfoRecord& settings);
