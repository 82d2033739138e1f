// SPDX-License-Identifier: GPL-3.0-or-later
// Line rates that have no B constant on Linux (14400, 28800 and 76800 bit/s
// among them), set through the kernel's termios2 interface. The kernel
// interface and glibc's <termios.h> both define `struct termios`, differently,
// so this lives in a file of its own behind a plain function.
#pragma once

// Sets input and output rate of the open terminal `fileDescriptor` to `rate`
// bits per second (BOTHER), leaving every other setting as the device has it.
// Apply the other settings first: a later tcsetattr keeps this rate, but one
// made from settings read before this call would not. Returns 0 or errno.
int SetOtherRate(int fileDescriptor, unsigned rate);
