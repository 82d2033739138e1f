// SPDX-License-Identifier: GPL-3.0-or-later
// The language to answer a browser in: the printer application serves many
// people at once, each in the language their browser asks for.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace printer {

// The language ("de", "en") of an Accept-Language header that the program's
// texts read in: the browser's most preferred one by its q-values (the
// first listed of equal ones), "en" (the source) when the program has none
// of them. Nothing when the header names no language at all (absent,
// empty, only "*" or unreadable): the caller falls back to the program's
// own language.
std::optional<std::string> LanguageForAcceptLanguage(std::string_view header);

}  // namespace printer
