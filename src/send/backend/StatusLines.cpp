// SPDX-License-Identifier: GPL-3.0-or-later
#include "StatusLines.h"

#include "ShownText.h"

namespace backend {

void StatusLines::Line(std::string_view prefix, std::string_view text) {
  std::string words;
  for (char c : text) words += (c == '\n' || c == '\r') ? ' ' : c;
  std::string line = std::string(prefix) + ShownText(words) + '\n';
  std::fputs(line.c_str(), out_);
  std::fflush(out_);
}

}  // namespace backend
