// SPDX-License-Identifier: GPL-3.0-or-later
#include "StatusLines.h"

namespace backend {

// Joins prefix and text into one string, with line breaks in the text made spaces, before writing.
void StatusLines::Line(std::string_view prefix, std::string_view text) {
  std::string line(prefix);
  for (char c : text) line += (c == '\n' || c == '\r') ? ' ' : c;
  line += '\n';
  std::fputs(line.c_str(), out_);
  std::fflush(out_);
}

}  // namespace backend
