// SPDX-License-Identifier: GPL-3.0-or-later
#include "TextWidth.h"

namespace send {

std::size_t TextWidth(std::string_view text) {
  std::size_t width = 0;
  for (const char c : text)
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++width;
  return width;
}

}  // namespace send
