// SPDX-License-Identifier: GPL-3.0-or-later
#include "GpglParser.h"

#include <cmath>
#include <numbers>
#include <string_view>

namespace plotlang {
namespace {

constexpr unsigned char kEsc = 0x1B;
constexpr unsigned char kEtx = 0x03;

bool IsLetter(unsigned char c) { return c >= 'A' && c <= 'Z'; }
bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }
bool In(std::string_view set, unsigned char c) { return c != 0 && set.find(char(c)) != std::string_view::npos; }

// GP-GL's one-character commands that the reader skips (pens, speeds, text,
// curves it does not draw, questions to the cutter), besides the moves.
constexpr std::string_view kSkippedSingle = "J!*:;=LB$SQRIANGC?[UV@#\"\\Z>TFW]Y_)(%XKP'`";
// First characters of two-character commands (MP, FN, TB, SO, BZ, ^P ...).
constexpr std::string_view kTwoCharFirst = "MDEORFTSLWB^(";

}  // namespace

GpglParser::GpglParser(SegmentSink& sink, const Limits& limits) : ParserBase(sink, limits) {}

bool GpglParser::Feed(const unsigned char* data, std::size_t size, std::uint64_t offset) {
  if (failed()) return false;
  for (std::size_t i = 0; i < size; ++i)
    if (!Step(data[i], at_ = offset + i)) return false;
  return true;
}

bool GpglParser::Finish() {
  if (failed()) return false;
  switch (state_) {
    case State::kCommand:
      break;
    case State::kSecondChar:
      if (!StartCommand(first_, 0) || !EndCommand()) return false;
      break;
    case State::kParameters:
      if (!EndNumber() || !EndCommand()) return false;
      break;
    case State::kText:
      break;  // a label at the very end: nothing is drawn by it
    default:
      return Fail(LocalizableText("ReaderReason", "an escape or terminator setting cut short at the end of the job"));
  }
  if (knownCommands_ == 0) return Fail(LocalizableText("ReaderReason", "no GP-GL command in it"));
  return true;
}

bool GpglParser::IsTerminator(unsigned char c) const { return c == terminator_ || c == kEtx || c == '\r' || c == '\n'; }

bool GpglParser::Step(unsigned char c, std::uint64_t at) {
  switch (state_) {
    case State::kCommand:
      return BetweenCommands(c, at);
    case State::kSecondChar:
      if (IsLetter(c) && In(kTwoCharFirst, first_)) return StartCommand(first_, c);
      if (!StartCommand(first_, 0)) return false;
      return Step(c, at);  // a parameter, a terminator, or the next command
    case State::kParameters:
      if (IsDigit(c) || c == '.') {
        if (!number_.Add(char(c), limits_))
          return Fail(LocalizableText("ReaderReason", "a number that is too long"), at);
        return true;
      }
      if (c == '-' || c == '+') {
        if (!EndNumber()) return false;
        if (!number_.Add(char(c), limits_))
          return Fail(LocalizableText("ReaderReason", "a number that is too long"), at);
        return true;
      }
      if (c == ',' || c == ' ' || c == '\t' || c == 0) return EndNumber();
      if (IsTerminator(c)) {
        if (!EndNumber() || !EndCommand()) return false;
        state_ = State::kCommand;
        return true;
      }
      if (IsLetter(c) || In(kSkippedSingle, c) || c == '^' || c == '&' || c == '/' || c == kEsc) {
        if (!EndNumber() || !EndCommand()) return false;
        state_ = State::kCommand;
        return BetweenCommands(c, at);
      }
      return Fail(Reason::WithByte(LocalizableText("ReaderReason", "a parameter with %s"), c), at);
    case State::kText:
      if (IsTerminator(c)) {
        state_ = State::kCommand;
        return true;
      }
      if (++skipped_ > limits_.labelLength)
        return Fail(
            Reason::WithNumber(LocalizableText("ReaderReason", "a text longer than %s bytes"), limits_.labelLength));
      return true;
    case State::kTermChar:
      terminator_ = c;
      skipped_ = 0;
      state_ = State::kTermRest;
      return true;
    case State::kTermRest:
      if (IsTerminator(c)) {
        state_ = State::kCommand;
        return true;
      }
      if (++skipped_ > limits_.escapeLength)
        return Fail(LocalizableText("ReaderReason", "a terminator setting that never ends"));
      return true;
    case State::kEscape:
      // Silhouette's ESC EOT (initialise) and ESC ENQ (status), Graphtec's
      // ESC-prefixed device requests: one byte each.
      state_ = State::kCommand;
      return true;
  }
  return true;
}

bool GpglParser::BetweenCommands(unsigned char c, std::uint64_t at) {
  if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == 0 || c == ',' || IsTerminator(c)) return true;
  if (c == kEsc) {
    state_ = State::kEscape;
    return true;
  }
  if (IsLetter(c) || In(kSkippedSingle, c) || c == '^' || c == '&' || c == '/') {
    first_ = c;
    commandStart_ = at;
    state_ = State::kSecondChar;
    return true;
  }
  return Fail(Reason::WithByte(LocalizableText("ReaderReason", "a byte %s where a command should start"), c), at);
}

bool GpglParser::StartCommand(unsigned char first, unsigned char second) {
  command_ = Command::kOther;
  StartParameters();
  state_ = State::kParameters;
  bool known = true;
  if (second == 0) {
    switch (first) {
      case 'M':
        command_ = Command::kMove;
        penDown_ = false;
        break;
      case 'D':
        command_ = Command::kDraw;
        penDown_ = true;
        break;
      case 'O':
        command_ = Command::kRelativeMove;
        penDown_ = false;
        break;
      case 'E':
        command_ = Command::kRelativeDraw;
        penDown_ = true;
        break;
      case 'H':
        command_ = Command::kHome;
        break;
      case '^':
        command_ = Command::kOffset;
        break;
      case '&':
        command_ = Command::kFactor;
        break;
      case '/':
        command_ = Command::kRotate;
        break;
      case 'P':
      case 'K':
        skipped_ = 0;
        state_ = State::kText;
        break;
      case '=':
        state_ = State::kTermChar;
        break;
      default:
        known = In(kSkippedSingle, first);
    }
  }
  if (known) ++knownCommands_;
  return true;
}

bool GpglParser::Parameter(double value) {
  switch (command_) {
    case Command::kMove:
    case Command::kDraw:
    case Command::kRelativeMove:
    case Command::kRelativeDraw: {
      Point pair;
      if (!CompletesPair(value, pair)) return true;
      if (command_ == Command::kMove || command_ == Command::kDraw) return MoveTo(ToDevice(pair));
      const Point delta = DeltaToDevice(pair);
      return MoveTo({pen_.x + delta.x, pen_.y + delta.y});
    }
    case Command::kOther:
      return true;
    default:
      return KeepParameter(value);
  }
}

bool GpglParser::EndCommand() {
  const std::size_t n = paramCount_;
  switch (command_) {
    case Command::kHome:
      return MoveTo(ToDevice({0, 0}), false);
    case Command::kOffset:
      if (n != 2)
        return Fail(Reason::WithNumber(LocalizableText("ReaderReason", "an offset (^) with %s parameters"), n));
      offset_ = {params_[0], params_[1]};
      return true;
    case Command::kFactor:
      // "&p,q,r": the x axis scaled by p/r, the y axis by q/r.
      if (n != 3)
        return Fail(Reason::WithNumber(LocalizableText("ReaderReason", "a factor (&) with %s parameters"), n));
      if (params_[2] == 0 || params_[0] == 0 || params_[1] == 0)
        return Fail(LocalizableText("ReaderReason", "a factor (&) of zero"));
      factor_ = {params_[0] / params_[2], params_[1] / params_[2]};
      return true;
    case Command::kRotate: {
      // "/x,y,θ": the axes turned by θ degrees about (x, y).
      if (n != 3)
        return Fail(Reason::WithNumber(LocalizableText("ReaderReason", "a rotation (/) with %s parameters"), n));
      center_ = {params_[0], params_[1]};
      const double angle = std::fmod(params_[2], 360.0) * std::numbers::pi / 180;
      cos_ = std::cos(angle);
      sin_ = std::sin(angle);
      return true;
    }
    default:
      return true;
  }
}

Point GpglParser::ToDevice(Point user) const {
  const Point scaled{user.x * factor_.x - center_.x, user.y * factor_.y - center_.y};
  return {offset_.x + center_.x + scaled.x * cos_ - scaled.y * sin_,
          offset_.y + center_.y + scaled.x * sin_ + scaled.y * cos_};
}

Point GpglParser::DeltaToDevice(Point user) const {
  const Point scaled{user.x * factor_.x, user.y * factor_.y};
  return {scaled.x * cos_ - scaled.y * sin_, scaled.x * sin_ + scaled.y * cos_};
}

}  // namespace plotlang
