// SPDX-License-Identifier: GPL-3.0-or-later
#include "german_texts.h"

#include <cstdlib>

namespace lang_test {

const std::set<std::string>& EnglishOnlyWordsOfGerman() {
  static const std::set<std::string> words =
      EnglishOnlyWords(ReadCatalogue(PLOTFEED_TRANSLATIONS_DIR "/plotfeed_de.ts"));
  return words;
}

std::string GermanOf(const std::string& context, const std::string& source) {
  static const std::vector<Entry> entries = ReadCatalogue(PLOTFEED_TRANSLATIONS_DIR "/plotfeed_de.ts");
  for (const Entry& entry : entries)
    if (entry.context == context && entry.source == source && entry.type.empty()) return entry.translation;
  ADD_FAILURE() << "the German catalogue has no finished text for \"" << source << "\" in " << context;
  return {};
}

void ExpectNoEnglish(const std::string& what, const std::vector<std::string>& texts,
                     const std::set<std::string>& allowed) {
  EXPECT_FALSE(texts.empty()) << what << ": nothing was shown";
  // The test's own folder has a random name, which can hold a word of the
  // English texts ("O"): it is no text of the program.
  const char* tmp = std::getenv("TMPDIR");
  const std::string folder = tmp != nullptr ? tmp : "";
  for (std::string text : std::set<std::string>(texts.begin(), texts.end())) {
    for (size_t at; !folder.empty() && (at = text.find(folder)) != std::string::npos;)
      text.replace(at, folder.size(), "/tmp");
    const auto english = EnglishWordsIn(text, EnglishOnlyWordsOfGerman(), allowed);
    if (english.empty()) continue;
    std::string list;
    for (const auto& w : english) list += (list.empty() ? "" : ", ") + w;
    ADD_FAILURE() << what << " shows English (" << list << "): " << text;
  }
}

}  // namespace lang_test
