// SPDX-License-Identifier: GPL-3.0-or-later
// The entries of a catalogue file (Qt's .ts format) as the tests read them,
// and the English words that must not show in its language.
#pragma once

#include <set>
#include <string>
#include <vector>

namespace lang_test {

struct Entry {
  std::string context;
  std::string source;
  std::string translation;
  std::string type;  // "" for a finished entry, else "unfinished", "vanished", "obsolete"
};

// The entries of `path` in order; empty (with a test failure) when it cannot
// be read.
std::vector<Entry> ReadCatalogue(const std::string& path);

// The words (runs of letters) of `text`.
std::vector<std::string> WordsOf(const std::string& text);

// The English words of the catalogue's sources that none of its translations
// uses: a shown text that holds one is English left untranslated.
std::set<std::string> EnglishOnlyWords(const std::vector<Entry>& entries);

// The words of `text` that are English only, less `allowed` (the names of
// the test's own files and devices).
std::vector<std::string> EnglishWordsIn(const std::string& text, const std::set<std::string>& englishOnly,
                                        const std::set<std::string>& allowed = {});

}  // namespace lang_test
