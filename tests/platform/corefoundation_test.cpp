// SPDX-License-Identifier: GPL-3.0-or-later
// CoreFoundation strings (ASCII and UTF-8 conversions), numbers,
// dictionaries and UUIDs, as the registry code uses them.
#include "CoreFoundation.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

// Checks CoreFoundation calls on strings, numbers, dictionaries and UUIDs against fixed
// expectations. Two tables, one of texts and one of numbers, feed parameterised tests: a row holds
// the input and the expected outcome, and its name serves both as the test's suffix and as the
// text printed for the parameter. The other tests build objects, read them back through the
// matching getters and release what they created. References from Create calls belong to the test,
// while those from CFSTR, CFDictionaryGetValue and the constant UUID call are only borrowed.
struct CStringCase {
  const char* name;
  std::string text;
  CFStringEncoding encoding;
  bool made;
  friend void PrintTo(const CStringCase& c, std::ostream* os) { *os << c.name; }
};

class CreateWithCString : public testing::TestWithParam<CStringCase> {};

TEST_P(CreateWithCString, AcceptsOnlyTextValidInItsEncoding) {
  CFStringRef string = CFStringCreateWithCString(kCFAllocatorDefault, GetParam().text.c_str(), GetParam().encoding);
  EXPECT_EQ(string != nullptr, GetParam().made);
  // Refused rows give null and leave nothing to release, so only a string that was really made is
  // given back.
  if (string) CFRelease(string);
}

// In the refused rows, C3 A9 is one character in UTF-8 but two bytes above 0x7F, which ASCII does
// not have. A lone E9 opens a three-byte sequence that the end of the text cuts off. C0 AF spells
// the slash in two bytes where one is enough, and ED A0 80 encodes U+D800, half of a surrogate
// pair.
INSTANTIATE_TEST_SUITE_P(CFString, CreateWithCString,
                         testing::Values(CStringCase{"AsciiAsAscii", "ttyUSB0", kCFStringEncodingASCII, true},
                                         CStringCase{"Utf8AsUtf8", "Caf\xC3\xA9", kCFStringEncodingUTF8, true},
                                         CStringCase{"Utf8AsAscii", "Caf\xC3\xA9", kCFStringEncodingASCII, false},
                                         CStringCase{"Latin1AsUtf8", "Caf\xE9", kCFStringEncodingUTF8, false},
                                         CStringCase{"OverlongAsUtf8", "\xC0\xAF", kCFStringEncodingUTF8, false},
                                         CStringCase{"SurrogateAsUtf8", "\xED\xA0\x80", kCFStringEncodingUTF8, false},
                                         CStringCase{"Empty", "", kCFStringEncodingUTF8, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CFString, GetCStringNeedsRoomForTheTextAndItsNul) {
  CFStringRef string = CFStringCreateWithCString(nullptr, "Summa", kCFStringEncodingUTF8);
  ASSERT_NE(string, nullptr);
  // Five letters and the NUL fill these six bytes exactly, the smallest buffer that may succeed.
  char exact[6];
  EXPECT_TRUE(CFStringGetCString(string, exact, sizeof exact, kCFStringEncodingASCII));
  EXPECT_STREQ(exact, "Summa");
  // One byte less still holds the letters but not the NUL, so the call has to fail rather than
  // leave the text unterminated.
  char shortBuffer[5];
  std::memset(shortBuffer, 'x', sizeof shortBuffer);
  EXPECT_FALSE(CFStringGetCString(string, shortBuffer, sizeof shortBuffer, kCFStringEncodingASCII));
  // The size passed in is what counts: the array has room, but a stated size of 0 is refused.
  EXPECT_FALSE(CFStringGetCString(string, exact, 0, kCFStringEncodingASCII));
  EXPECT_FALSE(CFStringGetCString(nullptr, exact, sizeof exact, kCFStringEncodingASCII));
  CFRelease(string);
}

TEST(CFString, AsciiConversionRefusesOtherCharactersInsteadOfCuttingThem) {
  // The bytes E2 80 93 are one en dash, which has no ASCII form. Both reads below use the same
  // buffer and size, so the encoding alone decides between failure and success.
  CFStringRef string = CFStringCreateWithCString(nullptr, "Roland \xE2\x80\x93 GX-24", kCFStringEncodingUTF8);
  ASSERT_NE(string, nullptr);
  char buffer[64];
  EXPECT_FALSE(CFStringGetCString(string, buffer, sizeof buffer, kCFStringEncodingASCII));
  EXPECT_TRUE(CFStringGetCString(string, buffer, sizeof buffer, kCFStringEncodingUTF8));
  EXPECT_STREQ(buffer, "Roland \xE2\x80\x93 GX-24");
  CFRelease(string);
}

// The literal has seven bytes and three characters, so a length of 4 can only be a count of UTF-16
// units: 1 + 1 + 2, as the last character lies above U+FFFF.
TEST(CFString, LengthCountsUtf16Units) {
  CFStringRef string = CFStringCreateWithCString(nullptr, "a\xC3\xA9\xF0\x9F\x98\x80", kCFStringEncodingUTF8);
  EXPECT_EQ(CFStringGetLength(string), 4);  // a, é, and a surrogate pair
  CFRelease(string);
  EXPECT_EQ(CFStringGetLength(nullptr), 0);
}

// The comparisons are between pointers, not contents: two uses of CFSTR with equal text must yield
// the very same object.
TEST(CFString, ConstantStringsAreOneObjectPerText) {
  EXPECT_EQ(CFSTR("IOSerialBSDClient"), CFSTR("IOSerialBSDClient"));
  EXPECT_NE(CFSTR("a"), CFSTR("b"));
  CFRelease(CFSTR("a"));  // constants are never freed
  // Asking for the constant again after the release and reading its text shows that the object
  // survived it.
  char buffer[4];
  EXPECT_TRUE(CFStringGetCString(CFSTR("a"), buffer, sizeof buffer, kCFStringEncodingASCII));
}

// The value is stored as 64 bits in every row, whatever type it is read as; fits is the result
// expected from CFNumberGetValue.
struct NumberCase {
  const char* name;
  SInt64 stored;
  CFNumberType asType;
  bool fits;
  friend void PrintTo(const NumberCase& c, std::ostream* os) { *os << c.name; }
};

class NumberConversions : public testing::TestWithParam<NumberCase> {};

TEST_P(NumberConversions, ReportWhetherTheValueFits) {
  CFNumberRef number = CFNumberCreate(nullptr, kCFNumberSInt64Type, &GetParam().stored);
  ASSERT_NE(number, nullptr);
  // Wide enough for every type in the table, so a narrower read cannot write past it. Only the
  // returned flag is checked, not the number that arrives here.
  SInt64 out = 0;
  EXPECT_EQ(bool(CFNumberGetValue(number, GetParam().asType, &out)), GetParam().fits);
  CFRelease(number);
}

// The rows sit on both sides of the limits: 0x0B75 is 2933 and fits in 16 signed bits, while
// 0x10000 is 65536 and exceeds 32767. For 8 bits, -128 is the lowest value that fits and -129 is
// one too low.
INSTANTIATE_TEST_SUITE_P(CFNumber, NumberConversions,
                         testing::Values(NumberCase{"VendorIdAsSInt32", 0x0B75, kCFNumberSInt32Type, true},
                                         NumberCase{"VendorIdAsSInt16", 0x0B75, kCFNumberSInt16Type, true},
                                         NumberCase{"TooBigForSInt16", 0x10000, kCFNumberSInt16Type, false},
                                         NumberCase{"NegativeAsSInt8", -128, kCFNumberSInt8Type, true},
                                         NumberCase{"TooSmallForSInt8", -129, kCFNumberSInt8Type, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CFDictionary, AddKeepsTheFirstValueAndSetReplacesIt) {
  // The CFType callbacks make the dictionary compare keys by content and retain what it stores.
  // The lookups with a separately made key and the read after the release of a value depend on
  // this.
  CFMutableDictionaryRef dictionary =
      CFDictionaryCreateMutable(nullptr, 0, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks);
  SInt32 one = 1, two = 2;
  CFNumberRef first = CFNumberCreate(nullptr, kCFNumberSInt32Type, &one);
  CFNumberRef second = CFNumberCreate(nullptr, kCFNumberSInt32Type, &two);
  // An equal key made separately finds the same entry.
  CFStringRef key = CFStringCreateWithCString(nullptr, "idVendor", kCFStringEncodingASCII);
  CFDictionaryAddValue(dictionary, CFSTR("idVendor"), first);
  CFDictionaryAddValue(dictionary, key, second);
  SInt32 out = 0;
  CFNumberGetValue(static_cast<CFNumberRef>(CFDictionaryGetValue(dictionary, key)), kCFNumberSInt32Type, &out);
  EXPECT_EQ(out, 1);
  CFDictionarySetValue(dictionary, key, second);
  CFNumberGetValue(static_cast<CFNumberRef>(CFDictionaryGetValue(dictionary, CFSTR("idVendor"))), kCFNumberSInt32Type,
                   &out);
  EXPECT_EQ(out, 2);
  // One entry after three writes shows that the constant key and the created key were taken as the
  // same key.
  EXPECT_EQ(CFDictionaryGetCount(dictionary), 1);
  EXPECT_EQ(CFDictionaryGetValue(dictionary, CFSTR("idProduct")), nullptr);

  // The dictionary holds its own references: values outlive the caller's.
  CFRelease(second);
  CFNumberGetValue(static_cast<CFNumberRef>(CFDictionaryGetValue(dictionary, key)), kCFNumberSInt32Type, &out);
  EXPECT_EQ(out, 2);
  CFRelease(first);
  CFRelease(key);
  CFRelease(dictionary);
}

// The count of 0 shows that neither pair with a null half was stored. Adding to a null dictionary
// must simply return, and a lookup in one gives null, just as a missing key does.
TEST(CFDictionary, NullArgumentsAreIgnored) {
  CFMutableDictionaryRef dictionary = CFDictionaryCreateMutable(nullptr, 0, nullptr, nullptr);
  CFDictionarySetValue(dictionary, nullptr, CFSTR("v"));
  CFDictionarySetValue(dictionary, CFSTR("k"), nullptr);
  CFDictionaryAddValue(nullptr, CFSTR("k"), CFSTR("v"));
  EXPECT_EQ(CFDictionaryGetCount(dictionary), 0);
  EXPECT_EQ(CFDictionaryGetValue(nullptr, CFSTR("k")), nullptr);
  CFRelease(dictionary);
}

// Equal bytes must give the same object, so the two references are compared as pointers. Checking
// the first and the last byte would reveal a shifted or reversed order. Constant UUIDs are not
// released here.
TEST(CFUUID, ConstantUuidsGiveBackTheirBytes) {
  CFUUIDRef a = CFUUIDGetConstantUUIDWithBytes(nullptr, 0x9d, 0xc7, 0xb7, 0x80, 0x9e, 0xc0, 0x11, 0xd4, 0xa5, 0x4f,
                                               0x00, 0x0a, 0x27, 0x05, 0x28, 0x61);
  CFUUIDRef again = CFUUIDGetConstantUUIDWithBytes(nullptr, 0x9d, 0xc7, 0xb7, 0x80, 0x9e, 0xc0, 0x11, 0xd4, 0xa5, 0x4f,
                                                   0x00, 0x0a, 0x27, 0x05, 0x28, 0x61);
  EXPECT_EQ(a, again);
  const CFUUIDBytes bytes = CFUUIDGetUUIDBytes(a);
  EXPECT_EQ(bytes.byte0, 0x9d);
  EXPECT_EQ(bytes.byte15, 0x61);
  EXPECT_TRUE(CFUUIDBytesEqual(bytes, CFUUIDGetUUIDBytes(again)));
  // A null UUID yields a zero first byte instead of a failure, so a caller cannot tell it from the
  // bytes of a real UUID that starts with zero.
  const CFUUIDBytes none = CFUUIDGetUUIDBytes(nullptr);
  EXPECT_EQ(none.byte0, 0);
}
