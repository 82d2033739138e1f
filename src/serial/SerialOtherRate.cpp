// SPDX-License-Identifier: GPL-3.0-or-later
#include "SerialOtherRate.h"

// Not <termios.h>: see the header.
#include <asm/termbits.h>
#include <sys/ioctl.h>

#include <cerrno>

int SetOtherRate(int fileDescriptor, unsigned rate) {
  termios2 settings{};
  if (ioctl(fileDescriptor, TCGETS2, &settings) != 0) return errno;
  // The input rate follows the output rate when its field (CIBAUD) is 0; set
  // both explicitly so that neither depends on what the device had.
  settings.c_cflag &= ~(CBAUD | CIBAUD);
  settings.c_cflag |= BOTHER | (BOTHER << IBSHIFT);
  settings.c_ispeed = rate;
  settings.c_ospeed = rate;
  if (ioctl(fileDescriptor, TCSETS2, &settings) != 0) return errno;
  return 0;
}
