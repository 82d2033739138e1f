// What the user is told when a Send command fails: alert 130, "The file
// could not be sent.", with a second line naming the port, device or file
// and the reason in plain words.
#pragma once

#include "MacTypes.h"

// The whole 32-bit result of the last transfer job. A job returns only the
// low 16 bits of its result as an OSErr, which cannot tell a positive errno
// from the low half of an IOReturn code (0xE00002C0 and 704 look alike). So
// DoSendCommand sets this to 0 before it calls a job, and the job stores its
// full result here just before it returns (0 when it sent everything, was
// cancelled cleanly or had nothing to do).
extern SInt32 gTransferResult;

// Alert 130: the file could not be sent; ^0 is the second line.
enum : SInt16 { kSendFailureAlertID = 130 };

// Writes the alert's second line for `code` as a Pascal string (cut to 255
// bytes on a character boundary): "<where>: <reason>", where `where` names
// the port, device or file (may be null or empty) and the reason is
// GetErrorMsg's text for an IOReturn code, strerror's for a positive errno,
// and a short text for the Mac OS codes the program can produce. A denied
// permission adds where to read about it.
void DescribeSendFailure(SInt32 code, const char* where, Str255 text);

// Shows alert 130 for `code`; the button pressed is not used.
void ShowSendFailure(SInt32 code, const char* where);
