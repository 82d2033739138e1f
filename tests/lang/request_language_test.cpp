// SPDX-License-Identifier: GPL-3.0-or-later
// The language a server answers in: a browser's Accept-Language read as
// HTTP gives it, and the texts in a language named by the caller, whatever
// the process's own.
#include "LocalizedText.h"
#include "RequestLanguage.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

struct HeaderCase {
  const char* name;
  const char* header;
  std::optional<std::string> language;
};

void PrintTo(const HeaderCase& c, std::ostream* out) { *out << c.name; }

class AcceptLanguage : public testing::TestWithParam<HeaderCase> {};

TEST_P(AcceptLanguage, GivesTheMostPreferredLanguageTheProgramHas) {
  EXPECT_EQ(printer::LanguageForAcceptLanguage(GetParam().header), GetParam().language) << GetParam().header;
}

INSTANTIATE_TEST_SUITE_P(Cases, AcceptLanguage,
                         testing::Values(HeaderCase{"GermanBrowser", "de-DE,de;q=0.9,en;q=0.8", "de"},
                                         HeaderCase{"EnglishBrowser", "en-US,en;q=0.9,de;q=0.8", "en"},
                                         HeaderCase{"UpperCaseAndSpaces", "  DE-at ; q=1 , en ;q=0.5", "de"},
                                         // The weights decide, not the order.
                                         HeaderCase{"WeightsOverOrder", "en;q=0.4, de;q=0.9", "de"},
                                         HeaderCase{"EqualWeightsKeepTheOrder", "en, de", "en"},
                                         // A language the program lacks is passed over for a later one.
                                         HeaderCase{"FrenchThenGerman", "fr-FR,fr;q=0.9,de;q=0.8", "de"},
                                         HeaderCase{"OnlyLanguagesWithoutTexts", "fr,ja;q=0.5", "en"},
                                         // q=0 is "not this one".
                                         HeaderCase{"RefusedGerman", "de;q=0,fr", "en"},
                                         HeaderCase{"BadWeightIgnored", "de;q=high,en;q=0.1", "en"},
                                         HeaderCase{"NoLanguage", "", std::nullopt},
                                         HeaderCase{"OnlyAnyLanguage", "*", std::nullopt},
                                         HeaderCase{"Garbage", ";;,,=", std::nullopt}),
                         [](const testing::TestParamInfo<HeaderCase>& info) { return std::string(info.param.name); });

struct TagCase {
  const char* name;
  const char* language;
  const char* text;  // "The job" of the backend
};

void PrintTo(const TagCase& c, std::ostream* out) { *out << c.name; }

class TextIn : public testing::TestWithParam<TagCase> {};

// The process's own language is English here (the test runs in C); the
// language given wins over it.
TEST_P(TextIn, ReadsInTheLanguageGiven) {
  EXPECT_STREQ(LocalizedTextIn(GetParam().language, "Backend", "The job"), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TextIn,
    testing::Values(TagCase{"LanguageTag", "de", "Der Auftrag"}, TagCase{"RegionalTag", "de-AT", "Der Auftrag"},
                    TagCase{"UpperCase", "DE", "Der Auftrag"}, TagCase{"LocaleName", "de_DE.UTF-8", "Der Auftrag"},
                    TagCase{"English", "en-GB", "The job"}, TagCase{"NoCatalogue", "fr", "The job"},
                    TagCase{"Empty", "", "The job"}, TagCase{"TheProgramsOwn", nullptr, "The job"}),
    [](const testing::TestParamInfo<TagCase>& info) { return std::string(info.param.name); });

TEST(TextIn, NamesTheLanguagesTheProgramIsTranslatedTo) {
  EXPECT_STREQ(TranslatedLanguage(0), "de");
  EXPECT_EQ(TranslatedLanguage(-1), nullptr);
  int count = 0;
  while (TranslatedLanguage(count) != nullptr) ++count;
  EXPECT_EQ(TranslatedLanguage(count), nullptr);
  EXPECT_TRUE(HasTextsIn("en"));
  EXPECT_TRUE(HasTextsIn("de-CH"));
  EXPECT_FALSE(HasTextsIn("fr"));
  EXPECT_FALSE(HasTextsIn(nullptr));
}

}  // namespace
