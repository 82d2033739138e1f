// SPDX-License-Identifier: GPL-3.0-or-later
// A file name as the progress dialog and the main window's outcome line
// show it: whole up to 48 characters, else its start and its end (where
// the extension is) around "…", cut between characters, never inside one.
#pragma once

#include <cstddef>

enum { kShortFileNameLength = 48 };

// `name` (UTF-8) into `shown` (of `size` bytes), shortened in its middle
// when it has more than kShortFileNameLength characters.
void ShortenFileName(const char* name, char* shown, size_t size);
