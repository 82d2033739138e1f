// SPDX-License-Identifier: GPL-3.0-or-later
// Text that comes from outside (a cutter's product string and serial
// number, a file's name, a device's name) as it may be shown to a person or
// written to a log: the one rule for all of them.
#pragma once

#include <string>
#include <string_view>

// `text` with everything that could change how it, or what follows it, is
// shown written out visibly instead:
//   - C0 controls, DEL and each byte that is not part of valid UTF-8
//     (0x80 to 0xFF alone, cut or overlong sequences): \xHH;
//   - C1 controls (U+0080 to U+009F, such as CSI, C2 9B in UTF-8), the
//     bidirectional marks, embeddings, overrides and isolates (U+061C,
//     U+200E, U+200F, U+202A to U+202E, U+2066 to U+2069) and the line and
//     paragraph separators (U+2028, U+2029): \uHHHH.
// Everything else, a backslash too, stays as it is. The result is valid
// UTF-8 without any of those, so it comes through the rule again unchanged.
std::string ShownText(std::string_view text);
