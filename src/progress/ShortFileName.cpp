// SPDX-License-Identifier: GPL-3.0-or-later
#include "ShortFileName.h"

#include <cstdio>

namespace {

bool StartsCharacter(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) != 0x80; }

}  // namespace

void ShortenFileName(const char* name, char* shown, size_t size) {
  if (size == 0) return;
  size_t characters = 0;
  for (const char* p = name; *p != '\0'; ++p)
    if (StartsCharacter(*p)) ++characters;
  if (characters <= kShortFileNameLength) {
    std::snprintf(shown, size, "%s", name);
    return;
  }
  const size_t keep = (kShortFileNameLength - 1) / 2;
  // Byte offsets of the start of character `keep` and of character
  // `characters - keep`.
  size_t index = 0;
  const char* headEnd = name;
  const char* tailStart = name;
  for (const char* p = name; *p != '\0'; ++p) {
    if (!StartsCharacter(*p)) continue;
    if (index == keep) headEnd = p;
    if (index == characters - keep) tailStart = p;
    ++index;
  }
  std::snprintf(shown, size, "%.*s\u2026%s", int(headEnd - name), name, tailStart);
}
