// SPDX-License-Identifier: GPL-3.0-or-later
// Why a job could not be sent, in plain words: the second line of the
// window's alert, and the reason the command-line sender, the backend and
// the hot folder give.
#pragma once

#include "MacTypes.h"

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
