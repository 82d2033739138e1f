// SPDX-License-Identifier: GPL-3.0-or-later
// Pascal strings, C strings, the UTF-8 the screen is given, and text from
// outside as it is shown.
#include "ShownText.h"
#include "TextUtils.h"
#include "toolbox/toolbox.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Byte 0 holds the length and the text starts at byte 1. The length is passed on explicitly, so no
// terminator is needed.
std::string FromPascalBytes(const unsigned char* text) {
  return std::string(reinterpret_cast<const char*>(text + 1), text[0]);
}

}  // namespace

TEST(CopyCStringToPascal, CopiesAndCutsAt255Bytes) {
  Str255 out;
  CopyCStringToPascal("ttyUSB0", out);
  EXPECT_EQ(FromPascalBytes(out), "ttyUSB0");

  const std::string longName(300, 'n');
  // A Str255 takes 256 bytes, the length byte and up to 255 of text. The extra byte at index 256
  // is a marker that changes if the copy runs too far.
  unsigned char guarded[257];
  guarded[256] = 0xAA;
  CopyCStringToPascal(longName.c_str(), guarded);
  EXPECT_EQ(guarded[0], 255);
  EXPECT_EQ(guarded[255], 'n');
  EXPECT_EQ(guarded[256], 0xAA) << "nothing written past the Str255";

  // A null source counts as an empty string and still sets the length byte, replacing the 7 left
  // by "ttyUSB0".
  CopyCStringToPascal(nullptr, out);
  EXPECT_EQ(out[0], 0);
  // A null destination has to be ignored. There is nothing to compare; getting past the call is
  // the test.
  CopyCStringToPascal("x", nullptr);
}

TEST(CopyPascalStringToC, AddsTheTerminatingNul) {
  // The array has no NUL after its three characters, so the copy has to go by the length byte.
  const unsigned char text[] = {3, 'a', ';', '('};
  char out[256];
  CopyPascalStringToC(text, out);
  EXPECT_STREQ(out, "a;(");
  CopyPascalStringToC(nullptr, out);
  EXPECT_STREQ(out, "");
}

// The bytes given and the bytes expected on screen; the two are equal when the input is valid
// UTF-8.
struct Utf8Case {
  const char* name;
  std::string input;
  std::string shown;
  friend void PrintTo(const Utf8Case& c, std::ostream* os) { *os << c.name; }
};

class ValidUtf8Cases : public testing::TestWithParam<Utf8Case> {};

TEST_P(ValidUtf8Cases, KeepValidTextAndReplaceEachBadByte) {
  EXPECT_EQ(platform::toolbox::ValidUtf8(GetParam().input), GetParam().shown);
}

// U+FFFD, the replacement character, in UTF-8. As a std::string it can be joined with + in the
// cases below.
const std::string kReplacement = "\xEF\xBF\xBD";

// Replacement goes byte by byte, not once for a bad sequence: the three bytes of the surrogate
// give three marks, and the two left of the cut sequence give two. The NUL case passes a length of
// 3, since a plain literal would end at the NUL.
INSTANTIATE_TEST_SUITE_P(Text, ValidUtf8Cases,
                         testing::Values(Utf8Case{"Ascii", "Summa Cut-S2", "Summa Cut-S2"},
                                         Utf8Case{"MultiByte", "Caf\xC3\xA9 \xE2\x80\xA6 \xF0\x9F\x98\x80",
                                                  "Caf\xC3\xA9 \xE2\x80\xA6 \xF0\x9F\x98\x80"},
                                         Utf8Case{"Latin1Byte", "caf\xE9", "caf" + kReplacement},
                                         Utf8Case{"Overlong", "\xC0\xAF", kReplacement + kReplacement},
                                         Utf8Case{"Surrogate", "\xED\xA0\x80",
                                                  kReplacement + kReplacement + kReplacement},
                                         Utf8Case{"AboveUnicode", "\xF4\x90\x80\x80",
                                                  kReplacement + kReplacement + kReplacement + kReplacement},
                                         Utf8Case{"CutSequence", "ab\xE2\x80", "ab" + kReplacement + kReplacement},
                                         Utf8Case{"NulKept", std::string("a\0b", 3), std::string("a\0b", 3)}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ToPascal, NeverSplitsACharacterWhenItCuts) {
  std::string text = "a";
  for (int i = 0; i < 200; ++i) text += "\xC3\xA9";  // 401 bytes
  unsigned char out[257];
  out[256] = 0xAA;
  platform::toolbox::ToPascal(text, out);
  EXPECT_EQ(out[0], 255);  // "a" and 127 whole characters
  EXPECT_EQ(platform::toolbox::FromPascal(out), text.substr(0, 255));
  EXPECT_EQ(out[256], 0xAA);

  std::string cutInside = "ab";
  // Two letters and 126 two-byte characters make 254 bytes. The next character would need bytes
  // 255 and 256, so the cut falls before it and one byte of room stays unused.
  for (int i = 0; i < 200; ++i) cutInside += "\xC3\xA9";
  platform::toolbox::ToPascal(cutInside, out);
  EXPECT_EQ(out[0], 254) << "the 255th byte would start a character";
}

// Text from a device or a file name, as a person or a log is shown it:
// whatever could steer a terminal or reorder the text is written out, each
// character or bad byte by itself; the characters just outside those
// ranges stay.
struct ShownCase {
  const char* name;
  std::string input;
  std::string shown;
  friend void PrintTo(const ShownCase& c, std::ostream* os) { *os << c.name; }
};

class ShownTextCases : public testing::TestWithParam<ShownCase> {};

TEST_P(ShownTextCases, WritesOutWhatSteersTheDisplay) {
  const ShownCase& c = GetParam();
  EXPECT_EQ(ShownText(c.input), c.shown);
  EXPECT_EQ(ShownText(c.shown), c.shown) << "what is shown is shown again unchanged";
}

INSTANTIATE_TEST_SUITE_P(
    Text, ShownTextCases,
    testing::Values(ShownCase{"PlainText", "Roland GX-24 (R-0042) a\\b", "Roland GX-24 (R-0042) a\\b"},
                    ShownCase{"TextBeyondAscii", "R-\xC3\xB6-1 \xE2\x82\xAC \xF0\x9F\x98\x80 \xC2\xA0",
                              "R-\xC3\xB6-1 \xE2\x82\xAC \xF0\x9F\x98\x80 \xC2\xA0"},
                    ShownCase{"TerminalTitle", "\x1B]0;owned\x07", "\\x1B]0;owned\\x07"},
                    ShownCase{"LineBreaksAndTab", "a\nb\rc\td", "a\\x0Ab\\x0Dc\\x09d"},
                    ShownCase{"NulAndDel", std::string("a\0b\x7F", 4), "a\\x00b\\x7F"},
                    ShownCase{"C1AsUtf8",
                              "\xC2\x9B"
                              "2J \xC2\x80 \xC2\x85 \xC2\x9F",
                              "\\u009B2J \\u0080 \\u0085 \\u009F"},
                    ShownCase{"C1AsRawBytes",
                              "\x9B"
                              "2J \x80",
                              "\\x9B2J \\x80"},
                    ShownCase{"InvalidUtf8", "caf\xE9 \xC0\xAF \xED\xA0\x80 ab\xE2\x80",
                              "caf\\xE9 \\xC0\\xAF \\xED\\xA0\\x80 ab\\xE2\\x80"},
                    ShownCase{"BidiOverride",
                              "invoice\xE2\x80\xAE"
                              "fdp.plt",
                              "invoice\\u202Efdp.plt"},
                    ShownCase{"BidiEmbeddingsMarksAndIsolates",
                              "\xE2\x80\xAA\xE2\x80\xAD\xE2\x80\x8E\xE2\x80\x8F\xD8\x9C\xE2\x81\xA6\xE2\x81\xA9",
                              "\\u202A\\u202D\\u200E\\u200F\\u061C\\u2066\\u2069"},
                    ShownCase{"LineAndParagraphSeparators",
                              "a\xE2\x80\xA8"
                              "b\xE2\x80\xA9",
                              "a\\u2028b\\u2029"},
                    // U+200D (emoji joiner), U+202F, U+2065, U+206A: neighbours of the ranges.
                    ShownCase{"NeighboursStay", "\xE2\x80\x8D\xE2\x80\xAF\xE2\x81\xA5\xE2\x81\xAA\xD8\x9B",
                              "\xE2\x80\x8D\xE2\x80\xAF\xE2\x81\xA5\xE2\x81\xAA\xD8\x9B"}),
    [](const auto& info) { return std::string(info.param.name); });
