// SPDX-License-Identifier: GPL-3.0-or-later
// Basic Toolbox types and the result codes the program and the platform use.
#pragma once

#include <cstddef>
#include <cstdint>

using UInt8 = std::uint8_t;
using SInt8 = std::int8_t;
using UInt16 = std::uint16_t;
using SInt16 = std::int16_t;
using UInt32 = std::uint32_t;
using SInt32 = std::int32_t;
using UInt64 = std::uint64_t;
using SInt64 = std::int64_t;

using OSErr = SInt16;
using OSStatus = SInt32;
using Boolean = unsigned char;
using Size = long;
using Ptr = char*;
using Handle = char**;
using FourCharCode = UInt32;
using OSType = FourCharCode;
using ResType = FourCharCode;
using UniChar = char16_t;
using UniCharCount = unsigned long;
using ByteCount = unsigned long;

// Pascal strings: a length byte followed by the characters.
using Str255 = unsigned char[256];
using Str63 = unsigned char[64];
using Str31 = unsigned char[32];
using StringPtr = unsigned char*;
using ConstStringPtr = const unsigned char*;
using ConstStr255Param = const unsigned char*;

// The vertical coordinate comes first, so Point{10, 20} is 10 down and 20 across. Both are 16-bit
// and end at 32767.
struct Point {
  short v;
  short h;
};

// The order is top, left, bottom, right, so a braced initializer takes vertical before horizontal
// in each pair.
struct Rect {
  short top;
  short left;
  short bottom;
  short right;
};

struct HFSUniStr255 {
  // Counts 16-bit units, not bytes, and can be at most 255 to stay inside the array.
  UInt16 length;
  UniChar unicode[255];
};

// Builds a four-character code such as 'aevt' from its text.
constexpr FourCharCode FOUR_CHAR_CODE(const char (&code)[5]) {
  // Going through UInt8 stops a signed char of 0x80 or more from spreading ones into the higher
  // bytes. The first character lands in the top byte on any machine: "evnt" gives 0x65766E74.
  return (FourCharCode(UInt8(code[0])) << 24) | (FourCharCode(UInt8(code[1])) << 16) |
         (FourCharCode(UInt8(code[2])) << 8) | FourCharCode(UInt8(code[3]));
}

// The underlying type is 16-bit, so a code added here must lie between -32768 and 32767.
enum : OSErr {
  noErr = 0,
  notOpenErr = -28,
  ioErr = -36,
  fnOpnErr = -38,
  eofErr = -39,
  posErr = -40,
  fnfErr = -43,
  paramErr = -50,
  rfNumErr = -51,
  permErr = -54,
  memFullErr = -108,
  nilHandleErr = -109,
  memWZErr = -111,
  userCanceledErr = -128,
  resNotFound = -192,
  errAECoercionFail = -1700,
  errAEDescNotFound = -1701,
  errAEEventNotHandled = -1708,
  errAEHandlerNotFound = -1717,
  errAENotAppleEvent = -1707,
  gestaltUndefSelectorErr = -5551,
};
