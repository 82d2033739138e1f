// SPDX-License-Identifier: GPL-3.0-or-later
#include "line_rate.h"

// The kernel's termios2, not glibc's <termios.h> (they define struct termios
// differently).
#include <asm/termbits.h>
#include <sys/ioctl.h>

namespace support {

std::optional<LineRate> ReadLineRate(int fd) {
  termios2 settings{};
  if (ioctl(fd, TCGETS2, &settings) != 0) return std::nullopt;
  return LineRate{settings.c_ispeed, settings.c_ospeed};
}

unsigned long SetLineRateRequest() { return TCSETS2; }

}  // namespace support
