// SPDX-License-Identifier: GPL-3.0-or-later
#include "PortItemText.h"

#include "ShownText.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

void PortItemText(const SerialPortNameRecord& port, Str255 text) {
  // A Str63 holds at most 63 characters, whatever its length byte says.
  const size_t length = port.ttyName[0] > 63 ? 63 : port.ttyName[0];
  const std::string shown = ShownText(std::string_view(reinterpret_cast<const char*>(port.ttyName + 1), length));
  // Four bytes for one at the most (\xHH): 63 bytes always fit. Cut before
  // a character, never inside one, should that ever change.
  size_t kept = std::min<size_t>(shown.size(), 255);
  if (kept < shown.size()) {
    while (kept > 0 && (static_cast<unsigned char>(shown[kept]) & 0xC0) == 0x80) --kept;
  }
  text[0] = static_cast<unsigned char>(kept);
  std::memcpy(text + 1, shown.data(), kept);
}
