// SPDX-License-Identifier: GPL-3.0-or-later
#include "NumberText.h"

#include <charconv>
#include <cmath>

namespace plotlang {

bool NumberText::Add(char c, const Limits& limits) {
  if (length_ >= limits.numberLength || length_ >= kCapacity) return false;
  text_[length_++] = c;
  return true;
}

std::optional<double> NumberText::Take(const Limits& limits) {
  const char* begin = text_;
  const char* end = text_ + length_;
  length_ = 0;
  // from_chars takes a leading minus but no plus.
  if (begin != end && *begin == '+') ++begin;
  if (begin == end) return std::nullopt;
  // Most numbers in a job are whole: those are read here, far faster than
  // from_chars reads a double.
  if (end - begin <= 18) {
    const bool negative = *begin == '-';
    long long whole = 0;
    const char* p = begin + (negative ? 1 : 0);
    bool digits = p != end;
    for (; p != end && digits; ++p) {
      if (*p < '0' || *p > '9')
        digits = false;
      else
        whole = whole * 10 + (*p - '0');
    }
    if (digits) {
      const double value = double(negative ? -whole : whole);
      if (std::fabs(value) > limits.numberMagnitude) return std::nullopt;
      return value;
    }
  }
  double value = 0;
  const auto [stop, error] = std::from_chars(begin, end, value, std::chars_format::fixed);
  if (error != std::errc() || stop != end || !std::isfinite(value)) return std::nullopt;
  if (std::fabs(value) > limits.numberMagnitude) return std::nullopt;
  return value;
}

}  // namespace plotlang
