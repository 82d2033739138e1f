// SPDX-License-Identifier: GPL-3.0-or-later
// The German catalogue as the program reads it: every entry finished, its
// placeholders those of the English text in the same order (a printf format
// whose German has another order or count would misprint or crash), German
// quotation marks, and each entry built into the binary as written.
#include "catalogue_entries.h"
#include "toolbox/localized_text.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

namespace lang_test {
namespace {

const std::string kGermanCatalogue = PLOTFEED_TRANSLATIONS_DIR "/plotfeed_de.ts";

// The printf conversions and the ParamText placeholders of a text, in order.
std::vector<std::string> Placeholders(const std::string& text) {
  static const std::regex placeholder(R"(%[-+ #0]*[0-9*]*(\.[0-9*]+)?(hh|h|ll|l|z|j|t|L)?[diouxXeEfgGcsp%]|\^[0-9])");
  std::vector<std::string> found;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), placeholder); it != std::sregex_iterator(); ++it)
    found.push_back(it->str());
  return found;
}

TEST(GermanCatalogue, EveryEntryIsFinishedWithTheSourcesPlaceholdersAndGermanQuotes) {
  const std::vector<Entry> entries = ReadCatalogue(kGermanCatalogue);
  ASSERT_FALSE(entries.empty());
  for (const Entry& e : entries) {
    SCOPED_TRACE(e.context + ": " + e.source);
    EXPECT_EQ(e.type, "") << "the entry is not finished";
    EXPECT_FALSE(e.translation.empty());
    EXPECT_EQ(Placeholders(e.translation), Placeholders(e.source));
    // “…” becomes „…“: no English closing mark, and each German opening
    // mark is closed.
    EXPECT_EQ(e.translation.find("\u201D"), std::string::npos) << e.translation;
    size_t open = 0;
    for (size_t at = e.translation.find("\u201E"); at != std::string::npos; at = e.translation.find("\u201E", at + 1)) {
      ++open;
      EXPECT_NE(e.translation.find("\u201C", at), std::string::npos) << e.translation;
    }
    size_t english = 0;
    for (size_t at = e.source.find("\u201C"); at != std::string::npos; at = e.source.find("\u201C", at + 1)) ++english;
    // (German may quote a menu's name where English does not.)
    EXPECT_GE(open, english) << e.translation;
  }
}

TEST(GermanCatalogue, IsBuiltIntoTheBinaryAsWritten) {
  for (const Entry& e : ReadCatalogue(kGermanCatalogue)) {
    SCOPED_TRACE(e.context + ": " + e.source);
    EXPECT_EQ(platform::text::Translation("de", e.context.c_str(), e.source.c_str()).value_or("(none)"), e.translation);
  }
  EXPECT_EQ(platform::text::Translation("de", "Resources", "a text no catalogue has"), std::nullopt);
  EXPECT_EQ(platform::text::Translation("xx", "Resources", "Cancel"), std::nullopt);
}

}  // namespace
}  // namespace lang_test
