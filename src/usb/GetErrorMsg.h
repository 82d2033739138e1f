// SPDX-License-Identifier: GPL-3.0-or-later
// The English text of an IOReturn status code.
#pragma once

#include "IOReturn.h"

// Writes the text for `err` into `msg` as a zero-terminated string; every
// code not in the table gives "unknown error". `msg` must hold 44 bytes.
void GetErrorMsg(IOReturn err, char* msg);
