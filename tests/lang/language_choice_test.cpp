// SPDX-License-Identifier: GPL-3.0-or-later
// Which language the program's texts take from the environment, and what
// LocalizedText hands out in German and in English.
#include "LocalizedText.h"
#include "toolbox/localized_text.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

TEST(LanguageChoice, FollowsTheMessagesLocaleAndLanguageAsGettextDoes) {
  struct Case {
    const char* lc_all;
    const char* lc_messages;
    const char* lang;
    const char* language;
    const char* chosen;
  };
  const Case cases[] = {
      {nullptr, nullptr, "de_DE.UTF-8", nullptr, "de"},
      {nullptr, nullptr, "de_AT.UTF-8@euro", "", "de"},
      {nullptr, nullptr, "en_US.UTF-8", nullptr, ""},
      {nullptr, nullptr, nullptr, nullptr, ""},
      // the C locale keeps English whatever LANGUAGE says
      {nullptr, nullptr, "C", "de", ""},
      {nullptr, nullptr, "C.UTF-8", "de", ""},
      {nullptr, nullptr, "POSIX", nullptr, ""},
      {nullptr, nullptr, nullptr, "de", ""},
      // LC_ALL over LC_MESSAGES over LANG
      {"C", nullptr, "de_DE.UTF-8", nullptr, ""},
      {"de_CH.UTF-8", "en_GB.UTF-8", "en_US.UTF-8", nullptr, "de"},
      {"", "de_DE.UTF-8", "en_US.UTF-8", nullptr, "de"},
      {nullptr, "en_GB.UTF-8", "de_DE.UTF-8", nullptr, ""},
      // LANGUAGE's list first, in order; English is the source and wins
      {nullptr, nullptr, "en_US.UTF-8", "de", "de"},
      {nullptr, nullptr, "de_DE.UTF-8", "en:de", ""},
      {nullptr, nullptr, "de_DE.UTF-8", "en_GB", ""},
      {nullptr, nullptr, "fr_FR.UTF-8", "fr:de_DE", "de"},
      {nullptr, nullptr, "fr_FR.UTF-8", "::", ""},
      // a language without a catalogue stays English
      {nullptr, nullptr, "fr_FR.UTF-8", nullptr, ""},
      {nullptr, nullptr, "dex_DE.UTF-8", nullptr, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "LC_ALL=" << (c.lc_all ? c.lc_all : "(unset)")
                                      << " LC_MESSAGES=" << (c.lc_messages ? c.lc_messages : "(unset)")
                                      << " LANG=" << (c.lang ? c.lang : "(unset)")
                                      << " LANGUAGE=" << (c.language ? c.language : "(unset)"));
    EXPECT_EQ(platform::text::ChooseLanguage(c.lc_all, c.lc_messages, c.lang, c.language), c.chosen);
  }
}

void SetOnly(const char* lang) {
  unsetenv("LC_ALL");
  unsetenv("LC_MESSAGES");
  unsetenv("LANGUAGE");
  setenv("LANG", lang, 1);
}

// Each case runs in a process of its own, so the choice made at the first
// call is this case's.
TEST(LocalizedText, InGermanGivesTheCataloguesTextAndKeepsItsPlace) {
  SetOnly("de_DE.UTF-8");
  const char* cancel = LocalizedText("Resources", "Cancel");
  EXPECT_STREQ(cancel, "Abbrechen");
  EXPECT_EQ(LocalizedText("Resources", "Cancel"), cancel) << "the text moved between two calls";
  // No entry: the English text itself, as passed.
  const char* unknown = "a text no catalogue has";
  EXPECT_EQ(LocalizedText("Resources", unknown), unknown);
  EXPECT_EQ(LocalizedText("No such part", "Cancel"), std::string("Cancel"));
  EXPECT_STREQ(LocalizedText("Resources", ""), "");
}

TEST(LocalizedText, InEnglishIsTheSourceItself) {
  SetOnly("en_US.UTF-8");
  const char* cancel = "Cancel";
  EXPECT_EQ(LocalizedText("Resources", cancel), cancel);
}

}  // namespace
