// SPDX-License-Identifier: GPL-3.0-or-later
#include "FilledText.h"

namespace send {

std::string FilledText(std::string_view text, std::initializer_list<std::string_view> values) {
  std::string filled;
  const std::string_view* next = values.begin();
  for (std::size_t from = 0;;) {
    const std::size_t at = text.find("%s", from);
    filled += text.substr(from, at == std::string_view::npos ? std::string_view::npos : at - from);
    if (at == std::string_view::npos) return filled;
    if (next != values.end()) filled += *next++;
    from = at + 2;
  }
}

std::size_t TextWidth(std::string_view text) {
  std::size_t width = 0;
  for (const char c : text)
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++width;
  return width;
}

}  // namespace send
