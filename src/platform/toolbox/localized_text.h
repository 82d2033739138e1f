// SPDX-License-Identifier: GPL-3.0-or-later
// How LocalizedText chooses the language and reads a catalogue; also what
// the resources and the tests ask directly.
#pragma once

#include "../private_header.h"

#include <optional>
#include <string>
#include <string_view>

namespace platform::text {

// The language whose catalogue LocalizedText uses ("de"), or "" for the
// English source texts. Chosen from the environment at the first call, as
// gettext would: the messages locale is the first set of LC_ALL,
// LC_MESSAGES and LANG; when it is unset, C or POSIX every text stays
// English (LANGUAGE too is ignored then); otherwise LANGUAGE's list
// ("de:en") and then the locale's language are tried in order, and the first
// that is English or has a catalogue wins.
std::string_view ChosenLanguage();

// The same choice for a given environment, for the tests.
std::string ChooseLanguage(const char* lc_all, const char* lc_messages, const char* lang, const char* language);

// The language of a language tag or locale name, in lower case: "de-AT",
// "DE" and "de_DE.UTF-8" give "de".
std::string LanguageOfTag(std::string_view tag);

// True when the program has a catalogue for `language` ("de").
bool HasCatalogue(std::string_view language);

// The translation of `source` in `context` in the catalogue of `language`;
// nothing when that catalogue has none (or no finished one) or there is no
// such catalogue.
std::optional<std::string> Translation(std::string_view language, const char* context, const char* source);

}  // namespace platform::text
