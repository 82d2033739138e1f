// SPDX-License-Identifier: GPL-3.0-or-later
// How wide a text is in a terminal's column.
#pragma once

#include <cstddef>
#include <string_view>

namespace send {

// The number of characters (UTF-8 code points) of `text`: how wide it is in
// a terminal's column, for the texts the programs align.
std::size_t TextWidth(std::string_view text);

}  // namespace send
