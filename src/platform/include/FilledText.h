// SPDX-License-Identifier: GPL-3.0-or-later
// A text of the catalogue with its values in place.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

// `text` with each "%s" replaced, in order, by the next of `values`: a
// placeholder without a value is left out, a value without a placeholder is
// dropped. Values are put in as they are, so a "%s" inside one stays.
std::string FilledText(std::string_view text, std::initializer_list<std::string_view> values);
