// SPDX-License-Identifier: GPL-3.0-or-later
// Conversions between C strings and Pascal strings.
#pragma once

#include "MacTypes.h"

// Copies a NUL-terminated string into a Pascal string, cut to 255 bytes.
// A null source gives the empty string; a null destination is ignored.
void CopyCStringToPascal(const char* src, Str255 dst);
// Copies a Pascal string into `dst` (256 bytes at least) with its NUL.
void CopyPascalStringToC(ConstStr255Param src, char* dst);
