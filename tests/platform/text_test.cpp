// SPDX-License-Identifier: GPL-3.0-or-later
// Pascal strings, C strings and the UTF-8 the screen is given.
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
