// SPDX-License-Identifier: GPL-3.0-or-later
// Gestalt: what the system offers.
#pragma once

#include "MacTypes.h"

enum : OSType {
  gestaltAppleEventsAttr = FOUR_CHAR_CODE("evnt"),
};

enum : SInt32 {
  gestaltAppleEventsPresent = 0,  // bit number in the gestaltAppleEventsAttr response
};

// Writes the answer for `selector` into `response`; gestaltUndefSelectorErr
// for a selector this system does not know, paramErr for a null response.
OSErr Gestalt(OSType selector, SInt32* response);
