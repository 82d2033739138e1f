// SPDX-License-Identifier: GPL-3.0-or-later
// What the user is told when a Send command fails: alert 130, "The file
// could not be sent.", with a second line naming the port, device or file
// and the reason in plain words.
#pragma once

#include "MacTypes.h"

// Alert 130: the file could not be sent; ^0 is the second line.
enum : SInt16 { kSendFailureAlertID = 130 };

// What `where` names: a serial port or a USB cutter, or something else (the
// file, the open-file dialog).
enum SendFailureSubject { kSendFailureDevice, kSendFailureFile };

// The serial job's own code for a close whose drain ran out of time: the last
// bytes did not leave the port within 30 seconds.
enum : SInt16 { kSerialDrainTimedOutErr = -4320 };

// Writes the alert's second line for `code` as a Pascal string of at most
// 255 bytes: "<where>: <reason>", where `where` names the port, device or
// file (may be null or empty) and the reason is GetErrorMsg's text for an
// IOReturn code, strerror's for a positive errno, and a short text for the
// Mac OS codes the program can produce; a device that another program holds
// reads "<where> is in use by another program.". A denied permission on a
// device adds where to read about device permissions; a file says so in its
// own words only. A `where` too long for the line loses its middle ("…"),
// never the reason; cuts fall between characters.
void DescribeSendFailure(SInt32 code, const char* where, Str255 text, SendFailureSubject subject = kSendFailureDevice);

// Shows alert 130 for `code`; the button pressed is not used. Nothing is
// shown once the session is ending (the program quits).
void ShowSendFailure(SInt32 code, const char* where, SendFailureSubject subject = kSendFailureDevice);
