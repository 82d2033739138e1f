// SPDX-License-Identifier: GPL-3.0-or-later
// Pascal strings and C strings, and the UTF-8 the screen shows.
#include "TextUtils.h"
#include "toolbox/toolbox.h"

#include <cstring>

namespace platform::toolbox {

size_t Utf8Sequence(std::string_view text, size_t i, char32_t* codePoint) {
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(i);
  size_t length;
  char32_t value;
  if (lead < 0x80) {
    length = 1, value = lead;
  } else if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, value = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, value = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, value = lead & 0x07;
  } else {
    return 0;
  }
  if (i + length > text.size()) return 0;
  for (size_t k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
    value = (value << 6) | (byte(i + k) & 0x3F);
  }
  if ((length == 3 && value < 0x800) || (length == 4 && value < 0x10000)) return 0;
  if (value >= 0xD800 && value <= 0xDFFF) return 0;
  if (value > 0x10FFFF) return 0;
  if (codePoint) *codePoint = value;
  return length;
}

std::string ValidUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    if (size_t length = Utf8Sequence(text, i, nullptr)) {
      out.append(text.substr(i, length));
      i += length;
    } else {
      out.append("\xEF\xBF\xBD");
      ++i;
    }
  }
  return out;
}

std::string FromPascal(ConstStr255Param text) {
  if (!text) return {};
  return ValidUtf8(std::string_view(reinterpret_cast<const char*>(text + 1), text[0]));
}

void ToPascal(std::string_view text, StringPtr out) {
  if (!out) return;
  size_t length = text.size() < 255 ? text.size() : 255;
  // Step back over continuation bytes so that a cut never splits a character.
  if (length < text.size()) {
    while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80) --length;
  }
  out[0] = static_cast<unsigned char>(length);
  std::memcpy(out + 1, text.data(), length);
}

}  // namespace platform::toolbox

void CopyCStringToPascal(const char* src, Str255 dst) {
  if (!dst) return;
  if (!src) {
    dst[0] = 0;
    return;
  }
  // Byte for byte, as the original call: the text's encoding is the caller's.
  const size_t length = strnlen(src, 255);
  dst[0] = static_cast<unsigned char>(length);
  std::memmove(dst + 1, src, length);
}

void CopyPascalStringToC(ConstStr255Param src, char* dst) {
  if (!dst) return;
  if (!src) {
    dst[0] = 0;
    return;
  }
  const size_t length = src[0];
  std::memmove(dst, src + 1, length);
  dst[length] = 0;
}
