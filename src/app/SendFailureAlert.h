// SPDX-License-Identifier: GPL-3.0-or-later
// What the user is told when a Send command fails: alert 130, "The file
// could not be sent.", with a second line naming the port, device or file
// and the reason in plain words (SendFailure.h).
#pragma once

#include "MacTypes.h"
#include "SendFailure.h"

// Alert 130: the file could not be sent; ^0 is the second line.
enum : SInt16 { kSendFailureAlertID = 130 };

// Shows alert 130 for `code`; the button pressed is not used. Nothing is
// shown once the session is ending (the program quits).
void ShowSendFailure(SInt32 code, const char* where, SendFailureSubject subject = kSendFailureDevice);
