// SPDX-License-Identifier: GPL-3.0-or-later
// A translated text with its values in place.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>

namespace send {

// `text` with each "%s" replaced, in order, by the next of `values`: a
// placeholder without a value is left out, a value without a placeholder is
// dropped. Values are put in as they are, so a "%s" inside one stays.
std::string FilledText(std::string_view text, std::initializer_list<std::string_view> values);

// The number of characters (UTF-8 code points) of `text`: how wide it is in
// a terminal's column, for the texts the programs align.
std::size_t TextWidth(std::string_view text);

}  // namespace send
