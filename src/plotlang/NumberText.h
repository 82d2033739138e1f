// SPDX-License-Identifier: GPL-3.0-or-later
// The characters of one number as they arrive, held in a fixed buffer.
#pragma once

#include "Limits.h"

#include <cstddef>
#include <optional>

namespace plotlang {

class NumberText {
 public:
  bool empty() const { return length_ == 0; }
  // Adds a digit, sign or decimal point; false when the number is longer
  // than the limit.
  bool Add(char c, const Limits& limits);
  // The number, and the buffer emptied. Nothing when the text is no number
  // ("-", ".", "1.2.3", a sign inside it) or its magnitude is past the limit.
  std::optional<double> Take(const Limits& limits);

 private:
  static constexpr std::size_t kCapacity = 64;
  char text_[kCapacity] = {};
  std::size_t length_ = 0;
};

}  // namespace plotlang
