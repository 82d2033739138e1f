// SPDX-License-Identifier: GPL-3.0-or-later
// Strings keep UTF-8. Conversions check the whole text: a string holding a
// character that the target encoding lacks is refused, never cut or replaced.
#include "corefoundation/cf_object.h"

#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

namespace {

using platform::cf::String;

// Counts UTF-16 code units, or returns -1 when `text` is not well-formed UTF-8
// (overlong forms, surrogates and code points above U+10FFFF are refused).
long Utf16Length(std::string_view text) {
  long units = 0;
  for (size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    size_t length;
    char32_t code;
    if (lead < 0x80) {
      length = 1;
      code = lead;
    } else if ((lead & 0xE0) == 0xC0) {
      length = 2;
      code = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
      length = 3;
      code = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
      length = 4;
      code = lead & 0x07;
    } else {
      return -1;
    }
    if (i + length > text.size()) return -1;
    for (size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) return -1;
      code = (code << 6) | (next & 0x3F);
    }
    static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < kSmallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return -1;
    units += code >= 0x10000 ? 2 : 1;
    i += length;
  }
  return units;
}

bool IsAscii(std::string_view text) {
  for (char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

// Whether `text` can be represented in `encoding`. MacRoman is taken as its
// ASCII half: the program only converts names it also shows.
bool Representable(std::string_view text, CFStringEncoding encoding) {
  switch (encoding) {
    case kCFStringEncodingUTF8:
      return Utf16Length(text) >= 0;
    case kCFStringEncodingASCII:
    case kCFStringEncodingMacRoman:
      return IsAscii(text);
    default:
      return false;
  }
}

}  // namespace

CFStringRef CFStringMakeConstantString(const char* text) {
  static std::mutex mutex;
  static std::map<std::string, std::unique_ptr<String>, std::less<>> constants;
  std::lock_guard lock(mutex);
  auto found = constants.find(std::string_view(text));
  if (found != constants.end()) return found->second.get();
  auto made = std::make_unique<String>(text);
  made->MakeImmortal();
  return constants.emplace(text, std::move(made)).first->second.get();
}

CFStringRef CFStringCreateWithCString(CFAllocatorRef, const char* text, CFStringEncoding encoding) {
  if (!text || !Representable(text, encoding)) return nullptr;
  return new String(text);
}

CFIndex CFStringGetLength(CFStringRef string) {
  if (!string) return 0;
  const long units = Utf16Length(string->utf8());
  return units < 0 ? 0 : units;
}

Boolean CFStringGetCString(CFStringRef string, char* buffer, CFIndex bufferSize, CFStringEncoding encoding) {
  if (!string || !buffer || bufferSize <= 0) return false;
  const std::string& text = string->utf8();
  if (!Representable(text, encoding)) return false;
  if (CFIndex(text.size()) + 1 > bufferSize) return false;
  std::memcpy(buffer, text.c_str(), text.size() + 1);
  return true;
}
