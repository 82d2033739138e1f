// SPDX-License-Identifier: GPL-3.0-or-later
#include "ParserBase.h"

#include <cmath>

namespace plotlang {

bool ParserBase::Fail(const Reason& why, std::uint64_t offset) {
  if (!failed_) {
    failed_ = true;
    reason_ = why.At(offset);
  }
  return false;
}

bool ParserBase::MoveTo(Point to, bool down) {
  if (!std::isfinite(to.x) || !std::isfinite(to.y) || std::fabs(to.x) > limits_.coordinateMagnitude ||
      std::fabs(to.y) > limits_.coordinateMagnitude)
    return Fail(LocalizableText("ReaderReason", "a position beyond any cutter's reach"));
  if (!(to == pen_)) sink_.Take(Segment{pen_, to, down, commandStart_, at_});
  pen_ = to;
  return true;
}

bool ParserBase::EndNumber() {
  if (number_.empty()) return true;
  const auto number = number_.Take(limits_);
  if (!number) return Fail(LocalizableText("ReaderReason", "a number that is malformed or too large"));
  return Parameter(*number);
}

bool ParserBase::CompletesPair(double value, Point& pair) {
  if (!haveX_) {
    x_ = value;
    haveX_ = true;
    return false;
  }
  haveX_ = false;
  pair = {x_, value};
  return true;
}

bool ParserBase::KeepParameter(double value) {
  if (paramCount_ == kMaxParameters) return Fail(LocalizableText("ReaderReason", "a command with too many parameters"));
  params_[paramCount_++] = value;
  return true;
}

}  // namespace plotlang
