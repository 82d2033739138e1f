// SPDX-License-Identifier: GPL-3.0-or-later
// How this library's texts reach the user's language. The library speaks
// English only (it links nothing else): it marks each text for the
// catalogues' tools, and the program that shows one passes in its
// translation function.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace plotlang {

// Gives a text in the user's language (the program's LocalizedText);
// nullptr keeps English.
using Translate = const char* (*)(const char* context, const char* source);

// Marks a text for the catalogues' tools and gives it unchanged; the
// program translates it where it shows it, under the same context.
constexpr const char* LocalizableText(const char* /*context*/, const char* source) { return source; }

// `source` in the user's language, under `context`.
inline const char* Translated(Translate translate, const char* context, const char* source) {
  return translate == nullptr ? source : translate(context, source);
}

// `format` with each %s replaced by the next of `args`, in order; a %s past
// the last of them stays as it is.
std::string Filled(std::string_view format, std::initializer_list<std::string_view> args);

}  // namespace plotlang
