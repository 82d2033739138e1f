// SPDX-License-Identifier: GPL-3.0-or-later
// The question before a file that is plainly no cutter job (a PDF, a
// picture, an archive) goes to the cutter: alert 134, which says what the
// file is and why the cutter would cut garbage, with Cancel as its default
// and "Send Anyway".
#pragma once

#include "FileKind.h"
#include "MacTypes.h"

enum : SInt16 { kNoCutterJobAlertID = 134, kNoCutterJobCancel = 1, kNoCutterJobSendAnyway = 2 };

// What the first bytes of `bytes` say the file is (kOther: possibly a
// cutter job).
plotlang::Classification ClassifyJob(const void* bytes, size_t size);

// Asks whether the file named `subject` ("File “a.pdf”"), found to be
// `found`, is to be sent all the same. False for Cancel, and when the
// program is quitting or the session is ending: nothing is then sent.
bool SendAnywayAsked(const plotlang::Classification& found, const char* subject);

// The outcome line's reason when the user kept such a file back:
// "It is a PDF document, not a cutter job: nothing was sent." in `text`.
void KeptBackReason(const plotlang::Classification& found, char* text, size_t size);
