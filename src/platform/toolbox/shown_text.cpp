// SPDX-License-Identifier: GPL-3.0-or-later
// The rule for showing text that comes from outside; see ShownText.h.
#include "ShownText.h"
#include "toolbox/toolbox.h"

#include <cstdio>

namespace {

// The characters that steer a terminal, a log reader or a text layout
// rather than being read: a terminal takes C1 controls as ESC sequences, and
// the bidirectional controls reorder what follows them (a file named
// "invoice\u202Efdp.plt" reads as "invoicetlp.pdf").
bool SteersTheDisplay(char32_t c) {
  return (c >= 0x80 && c <= 0x9F) || c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x2028 && c <= 0x202E) ||
         (c >= 0x2066 && c <= 0x2069);
}

}  // namespace

std::string ShownText(std::string_view text) {
  std::string shown;
  shown.reserve(text.size());
  char escape[16];
  for (size_t i = 0; i < text.size();) {
    char32_t c = 0;
    const size_t length = platform::toolbox::Utf8Sequence(text, i, &c);
    if (length == 0 || c < 0x20 || c == 0x7F) {
      std::snprintf(escape, sizeof escape, "\\x%02X", static_cast<unsigned char>(text[i]));
      shown += escape;
      ++i;
      continue;
    }
    if (SteersTheDisplay(c)) {
      std::snprintf(escape, sizeof escape, "\\u%04X", static_cast<unsigned>(c));
      shown += escape;
    } else {
      shown.append(text.substr(i, length));
    }
    i += length;
  }
  return shown;
}
