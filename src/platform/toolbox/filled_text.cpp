// SPDX-License-Identifier: GPL-3.0-or-later
#include "FilledText.h"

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
