// SPDX-License-Identifier: GPL-3.0-or-later
// Reads a terminal's line rate the way the kernel keeps it (TCGETS2), so a
// rate without a B constant (14400, 28800, 76800) reads back as its number.
#pragma once

#include <optional>

namespace support {

struct LineRate {
  unsigned input;
  unsigned output;
};

// The rates of the terminal `fd` (a pty master gives its slave's), or nullopt
// when TCGETS2 fails.
std::optional<LineRate> ReadLineRate(int fd);

// The ioctl request that sets a termios2 (TCSETS2), for making it fail.
unsigned long SetLineRateRequest();

}  // namespace support
