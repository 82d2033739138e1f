// SPDX-License-Identifier: GPL-3.0-or-later
// Launch Services: how a file is shown to people.
#pragma once

#include "CoreFoundation.h"
#include "Files.h"
#include "MacTypes.h"

// The file's name as people see it (its last path component as ShownText
// shows it: bytes that are no UTF-8 and controls written out as \xHH or
// \uHHHH) as a new string that the caller releases. paramErr, with
// *outDisplayName null, for an invalid ref.
OSStatus LSCopyDisplayNameForRef(const FSRef* inRef, CFStringRef* outDisplayName);
