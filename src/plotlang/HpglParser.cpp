// SPDX-License-Identifier: GPL-3.0-or-later
#include "HpglParser.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string_view>

namespace plotlang {
namespace {

constexpr unsigned char kEsc = 0x1B;
constexpr unsigned char kEtx = 0x03;

// Where P1 and P2 stand before any IP: HP's A4 hard-clip corners. A job that
// scales with SC without setting them depends on the cutter's own.
constexpr Point kDefaultP1{0, 0};
constexpr Point kDefaultP2{10000, 7000};

bool IsLetter(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }
unsigned char Upper(unsigned char c) { return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c; }
// Bytes that may stand between commands: spaces, line ends, stray
// separators, and the zero bytes some programs pad a job with.
bool IsFiller(unsigned char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == ';' || c == ',' || c == 0 || c == kEtx;
}

// The commands of HP-GL and HP-GL/2 the reader skips without drawing: they
// set pens, speeds, fills, characters, or ask the plotter something.
bool IsSkippedCommand(unsigned char a, unsigned char b) {
  static constexpr std::string_view kSkipped =
      "SP VS FS CT IW IR RO PS PT PW PM FP FT LT WU EP EW RA RR WG CO BP PG NR DI DR SI SR SL SS SA CS CA ES LO TD "
      "CP LM SD AD SB FI FN DV MC PP QL RF TR UL PC NP CR OE OI OP OS OH OW OC OD OF OT OA GM IM LA AS AP VA VN "
      "BL WD DC DP ";
  for (std::size_t i = 0; i + 1 < kSkipped.size(); i += 3)
    if (kSkipped[i] == a && kSkipped[i + 1] == b) return true;
  return false;
}

// ESC '.' commands that take no parameters and no ':' (HP's device-control
// set: the plotter's on/off, status and reset requests).
bool IsBareDeviceCommand(unsigned char c) {
  return std::string_view("()ABEJKLORYZ").find(char(c)) != std::string_view::npos;
}

}  // namespace

HpglParser::HpglParser(SegmentSink& sink, const Limits& limits) : ParserBase(sink, limits) { Reset(); }

void HpglParser::Reset() {
  relative_ = false;
  terminator_ = kEtx;
  p1_ = kDefaultP1;
  p2_ = kDefaultP2;
  scaling_ = false;
  UpdateScale();
}

bool HpglParser::Feed(const unsigned char* data, std::size_t size, std::uint64_t offset) {
  if (failed()) return false;
  for (std::size_t i = 0; i < size; ++i)
    if (!Step(data[i], at_ = offset + i)) return false;
  return true;
}

bool HpglParser::Finish() {
  if (failed()) return false;
  switch (state_) {
    case State::kCommand:
    case State::kPjlLine:
      break;
    case State::kParameters:
      if (!EndNumber() || !EndCommand()) return false;
      break;
    case State::kSecondLetter:
      return Fail(LocalizableText("ReaderReason", "a command cut short at the end of the job"));
    case State::kLabel:
      return Fail(LocalizableText("ReaderReason", "a label (LB) that never ends"));
    case State::kQuoted:
      return Fail(LocalizableText("ReaderReason", "a quoted text that never ends"));
    default:
      return Fail(LocalizableText("ReaderReason", "an escape sequence cut short at the end of the job"));
  }
  if (knownCommands_ == 0) return Fail(LocalizableText("ReaderReason", "no HP-GL command in it"));
  return true;
}

bool HpglParser::Skip(std::uint64_t limit, const char* tooLong) {
  if (++skipped_ > limit) return Fail(Reason::WithNumber(tooLong, limit));
  return true;
}

bool HpglParser::Step(unsigned char c, std::uint64_t at) {
  switch (state_) {
    case State::kCommand:
      return BetweenCommands(c, at);
    case State::kSecondLetter:
      if (!IsLetter(c))
        return Fail(Reason::WithByte(LocalizableText("ReaderReason", "a command of one letter followed by %s"), c), at);
      return StartCommand(Upper(c));
    case State::kParameters:
      if (IsDigit(c) || c == '.') {
        if (!number_.Add(char(c), limits_))
          return Fail(LocalizableText("ReaderReason", "a number that is too long"), at);
        return true;
      }
      if (c == '+' || c == '-') {
        if (!EndNumber()) return false;
        if (!number_.Add(char(c), limits_))
          return Fail(LocalizableText("ReaderReason", "a number that is too long"), at);
        return true;
      }
      if (c == ',' || c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == 0) return EndNumber();
      if (c == '"') {
        if (!EndNumber()) return false;
        skipped_ = 0;
        state_ = State::kQuoted;
        return true;
      }
      if (c == ';' || IsLetter(c) || c == kEsc) {
        if (!EndNumber() || !EndCommand()) return false;
        state_ = State::kCommand;
        return c == ';' ? true : BetweenCommands(c, at);
      }
      return Fail(Reason::WithByte(LocalizableText("ReaderReason", "a parameter with %s"), c), at);
    case State::kQuoted:
      if (c == '"') {
        state_ = State::kParameters;
        return true;
      }
      return Skip(limits_.labelLength, LocalizableText("ReaderReason", "a quoted text longer than %s bytes"));
    case State::kLabel:
      if (c == terminator_) {
        state_ = State::kCommand;
        return true;
      }
      return Skip(limits_.labelLength, LocalizableText("ReaderReason", "a label longer than %s bytes"));
    case State::kTerminatorChar:
      // "DT;" puts back the default; otherwise the character, then an
      // optional mode and the ';'.
      if (c != ';')
        terminator_ = c;
      else
        terminator_ = kEtx;
      state_ = c == ';' ? State::kCommand : State::kParameters;
      return true;
    case State::kSymbolChar:
      state_ = c == ';' ? State::kCommand : State::kParameters;
      return true;
    case State::kEscape:
      skipped_ = 0;
      if (c == '.') {
        state_ = State::kDeviceCommand;
      } else if (c == '%') {
        state_ = State::kEscapeSequence;
      } else if (c == 'E') {
        state_ = State::kCommand;  // PCL's reset
      } else {
        return Fail(Reason::WithByte(LocalizableText("ReaderReason", "an escape sequence ESC %s"), c), at);
      }
      return true;
    case State::kDeviceCommand:
      state_ = IsBareDeviceCommand(c) ? State::kCommand : State::kDeviceParameters;
      return true;
    case State::kDeviceParameters:
      if (c == ':') {
        state_ = State::kCommand;
        return true;
      }
      if (IsDigit(c) || c == ';' || c == ' ' || c == '.' || c == '-' || c == '+')
        return Skip(limits_.escapeLength, LocalizableText("ReaderReason", "a device command longer than %s bytes"));
      // The last parameter may go without its ':'.
      state_ = State::kCommand;
      return BetweenCommands(c, at);
    case State::kEscapeSequence:
      if (IsLetter(c)) {
        state_ = State::kCommand;
        return true;
      }
      if (IsDigit(c) || c == '-' || c == '+')
        return Skip(limits_.escapeLength, LocalizableText("ReaderReason", "an escape sequence longer than %s bytes"));
      return Fail(Reason::WithByte(LocalizableText("ReaderReason", "an escape sequence with %s"), c), at);
    case State::kPjlLine:
      if (c == '\n') {
        state_ = State::kCommand;
        return true;
      }
      return Skip(limits_.escapeLength, LocalizableText("ReaderReason", "a PJL line longer than %s bytes"));
  }
  return true;
}

bool HpglParser::BetweenCommands(unsigned char c, std::uint64_t at) {
  if (IsLetter(c)) {
    first_ = Upper(c);
    commandStart_ = at;
    state_ = State::kSecondLetter;
    return true;
  }
  if (IsFiller(c)) return true;
  if (c == kEsc) {
    state_ = State::kEscape;
    return true;
  }
  if (c == '@') {
    skipped_ = 0;
    state_ = State::kPjlLine;
    return true;
  }
  return Fail(Reason::WithByte(LocalizableText("ReaderReason", "a byte %s where a command should start"), c), at);
}

bool HpglParser::StartCommand(unsigned char second) {
  const auto is = [&](const char* name) { return first_ == name[0] && second == name[1]; };
  command_ = Command::kOther;
  StartParameters();
  state_ = State::kParameters;
  known_ = true;
  if (is("PE"))
    return Fail(LocalizableText("ReaderReason", "polyline encoding (PE), which this reader does not follow"));
  if (is("LB")) {
    skipped_ = 0;
    state_ = State::kLabel;
  } else if (is("DT")) {
    state_ = State::kTerminatorChar;
  } else if (is("SM")) {
    state_ = State::kSymbolChar;
  } else if (is("IN")) {
    command_ = Command::kIN;
  } else if (is("DF")) {
    command_ = Command::kDF;
  } else if (is("PU")) {
    command_ = Command::kPU;
    penDown_ = false;
  } else if (is("PD")) {
    command_ = Command::kPD;
    penDown_ = true;
  } else if (is("PA")) {
    command_ = Command::kPA;
    relative_ = false;
  } else if (is("PR")) {
    command_ = Command::kPR;
    relative_ = true;
  } else if (is("IP")) {
    command_ = Command::kIP;
  } else if (is("SC")) {
    command_ = Command::kSC;
  } else if (is("AA")) {
    command_ = Command::kAA;
  } else if (is("AR")) {
    command_ = Command::kAR;
  } else if (is("CI")) {
    command_ = Command::kCI;
  } else if (is("EA")) {
    command_ = Command::kEA;
  } else if (is("ER")) {
    command_ = Command::kER;
  } else {
    known_ = IsSkippedCommand(first_, second);
  }
  if (known_) ++knownCommands_;
  return true;
}

bool HpglParser::Parameter(double value) {
  switch (command_) {
    case Command::kPU:
    case Command::kPD:
    case Command::kPA:
    case Command::kPR: {
      Point pair;
      return !CompletesPair(value, pair) || PlotPoint(pair);
    }
    case Command::kOther:
      return true;  // a skipped command's parameters are not kept
    default:
      return KeepParameter(value);
  }
}

double HpglParser::ChordParameter(std::size_t index) const {
  const double chord = paramCount_ > index ? std::fabs(params_[index]) : kDefaultChordDegrees;
  return std::clamp(chord, kMinChordDegrees, kMaxChordDegrees);
}

bool HpglParser::EndCommand() {
  const std::size_t n = paramCount_;
  switch (command_) {
    case Command::kIN:
      penDown_ = false;
      Reset();
      return true;
    case Command::kDF:
      Reset();
      return true;
    case Command::kIP:
      if (n == 0) {
        p1_ = kDefaultP1;
        p2_ = kDefaultP2;
      } else if (n == 2) {
        // P2 keeps its place relative to P1.
        p2_ = {p2_.x - p1_.x + params_[0], p2_.y - p1_.y + params_[1]};
        p1_ = {params_[0], params_[1]};
      } else if (n == 4) {
        p1_ = {params_[0], params_[1]};
        p2_ = {params_[2], params_[3]};
      } else {
        return Fail(Reason::WithNumber(LocalizableText("ReaderReason", "IP with %s parameters"), n));
      }
      UpdateScale();
      return true;
    case Command::kSC:
      if (n == 0) {
        scaling_ = false;
      } else if (n == 4 || n == 5 || n == 7) {
        scaleType_ = n >= 5 ? int(params_[4]) : 0;
        if (scaleType_ < 0 || scaleType_ > 2) return Fail(LocalizableText("ReaderReason", "SC of an unknown kind"));
        std::copy(params_, params_ + n, scale_);
        if (n < 7) scale_[5] = scale_[6] = 50;  // isotropic: centred
        scaling_ = true;
        if (scaleType_ == 2 ? (scale_[1] == 0 || scale_[3] == 0) : (scale_[0] == scale_[1] || scale_[2] == scale_[3]))
          return Fail(LocalizableText("ReaderReason", "SC with an empty range"));
      } else {
        return Fail(Reason::WithNumber(LocalizableText("ReaderReason", "SC with %s parameters"), n));
      }
      UpdateScale();
      return true;
    case Command::kAA:
    case Command::kAR:
      if (n < 3 || n > 4)
        return Fail(Reason::WithNumber(LocalizableText("ReaderReason", "an arc with %s parameters"), n));
      {
        const Point given{params_[0], params_[1]};
        Point center = command_ == Command::kAA ? ToDevice(given) : DeltaToDevice(given);
        if (command_ == Command::kAR) center = {pen_.x + center.x, pen_.y + center.y};
        return Arc(center, params_[2], ChordParameter(3));
      }
    case Command::kCI:
      if (n < 1 || n > 2)
        return Fail(Reason::WithNumber(LocalizableText("ReaderReason", "a circle with %s parameters"), n));
      return Circle(params_[0] * std::fabs(factor_.x), ChordParameter(1));
    case Command::kEA:
    case Command::kER:
      if (n != 2) return Fail(Reason::WithNumber(LocalizableText("ReaderReason", "a rectangle with %s parameters"), n));
      if (command_ == Command::kEA) return Rectangle(ToDevice({params_[0], params_[1]}));
      {
        const Point delta = DeltaToDevice({params_[0], params_[1]});
        return Rectangle({pen_.x + delta.x, pen_.y + delta.y});
      }
    default:
      // A lone number at the end of PU/PD/PA/PR is ignored, as plotters do.
      return true;
  }
}

void HpglParser::UpdateScale() {
  if (!scaling_) {
    factor_ = {1, 1};
    offset_ = {0, 0};
    return;
  }
  const double width = p2_.x - p1_.x;
  const double height = p2_.y - p1_.y;
  if (scaleType_ == 2) {
    factor_ = {scale_[1], scale_[3]};
    offset_ = {p1_.x - scale_[0] * factor_.x, p1_.y - scale_[2] * factor_.y};
    return;
  }
  factor_ = {width / (scale_[1] - scale_[0]), height / (scale_[3] - scale_[2])};
  Point start = p1_;
  if (scaleType_ == 1) {
    // Isotropic: the smaller factor on both axes, the drawing placed in the
    // room left as the left and bottom percentages say.
    const double f = std::min(std::fabs(factor_.x), std::fabs(factor_.y));
    const Point isotropic{std::copysign(f, factor_.x), std::copysign(f, factor_.y)};
    start.x += (width - (scale_[1] - scale_[0]) * isotropic.x) * std::clamp(scale_[5], 0.0, 100.0) / 100;
    start.y += (height - (scale_[3] - scale_[2]) * isotropic.y) * std::clamp(scale_[6], 0.0, 100.0) / 100;
    factor_ = isotropic;
  }
  offset_ = {start.x - scale_[0] * factor_.x, start.y - scale_[2] * factor_.y};
}

Point HpglParser::ToDevice(Point user) const {
  return {offset_.x + user.x * factor_.x, offset_.y + user.y * factor_.y};
}

Point HpglParser::DeltaToDevice(Point user) const { return {user.x * factor_.x, user.y * factor_.y}; }

bool HpglParser::PlotPoint(Point user) {
  if (relative_) {
    const Point delta = DeltaToDevice(user);
    return MoveTo({pen_.x + delta.x, pen_.y + delta.y});
  }
  return MoveTo(ToDevice(user));
}

bool HpglParser::Arc(Point center, double sweepDegrees, double chordDegrees) {
  // More than a turn goes round again over the same cut: one turn is drawn.
  const double sweep = std::clamp(sweepDegrees, -360.0, 360.0);
  const double radius = std::hypot(pen_.x - center.x, pen_.y - center.y);
  if (radius == 0 || sweep == 0) return true;
  const double start = std::atan2(pen_.y - center.y, pen_.x - center.x);
  const int pieces = std::max(1, int(std::ceil(std::fabs(sweep) / chordDegrees)));
  const double step = sweep / pieces * std::numbers::pi / 180;
  for (int i = 1; i <= pieces; ++i) {
    const double angle = start + step * i;
    if (!MoveTo({center.x + radius * std::cos(angle), center.y + radius * std::sin(angle)})) return false;
  }
  return true;
}

bool HpglParser::Circle(double radius, double chordDegrees) {
  // Up to the circle's start (angle 0, or 180 for a negative radius), down
  // round it, up back to the centre; the pen then is as it was.
  const Point center = pen_;
  const bool wasDown = penDown_;
  if (radius == 0) return true;
  if (!MoveTo({center.x + radius, center.y}, false)) return false;
  penDown_ = true;
  const double start = radius < 0 ? std::numbers::pi : 0;
  const double r = std::fabs(radius);
  const int pieces = std::max(2, int(std::ceil(360 / chordDegrees)));
  for (int i = 1; i <= pieces; ++i) {
    const double angle = start + 2 * std::numbers::pi * i / pieces;
    const Point on = i == pieces ? Point{center.x + radius, center.y}
                                 : Point{center.x + r * std::cos(angle), center.y + r * std::sin(angle)};
    if (!MoveTo(on, true)) return false;
  }
  penDown_ = wasDown;
  return MoveTo(center, false);
}

bool HpglParser::Rectangle(Point corner) {
  const Point start = pen_;
  const Point corners[] = {{corner.x, start.y}, corner, {start.x, corner.y}, start};
  for (const Point& p : corners)
    if (!MoveTo(p, true)) return false;
  return true;
}

}  // namespace plotlang
