// SPDX-License-Identifier: GPL-3.0-or-later
// The program's texts in the user's language.
//
// Every text the program shows or prints is written in English in the code
// and passed through LocalizedText, which gives it in the language of the
// user's messages locale (LC_ALL, LC_MESSAGES, LANG, with LANGUAGE's list
// first) where the program has a catalogue for it; otherwise, and in the C
// or POSIX locale, the English text itself. The catalogues are built into
// the binary. The language is chosen once, at the first call.
#pragma once

// `context` groups the texts of one part of the program (the same English
// text may read differently in two parts); `source` is the English text.
// Both are string literals, so that the catalogue's tools find them. Returns
// a NUL-terminated UTF-8 text that stays valid until the process ends:
// `source` itself when there is no translation. Format specifiers in the
// text (%s, %ld, ^0) stay the same, in the same order, in every language.
const char* LocalizedText(const char* context, const char* source);

// The same in a language the caller names, for a server that answers each
// client in the client's language: `language` is a language tag or a locale
// name ("de", "de-AT", "de_DE.UTF-8"); English, a language without a
// catalogue, or an empty tag gives `source` itself; nullptr is the user's
// language, as LocalizedText chooses it. The texts to give it are marked
// with LocalizableText.
const char* LocalizedTextIn(const char* language, const char* context, const char* source);

// True when the program's texts read in `language` (as LocalizedTextIn
// takes it): English, the source, or a language with a catalogue.
bool HasTextsIn(const char* language);

// The languages the program is translated to, one at a time ("de"): the one
// at `index` from 0 on, nullptr past the last. English, the source, is not
// among them.
const char* TranslatedLanguage(int index);

// Marks a text of a table for the catalogues' tools and gives it unchanged;
// the code translates it where it shows it, with LocalizedText(context, text)
// under the same context.
constexpr const char* LocalizableText(const char* /*context*/, const char* source) { return source; }
