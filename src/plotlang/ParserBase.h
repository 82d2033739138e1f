// SPDX-License-Identifier: GPL-3.0-or-later
// What the two languages' readers share: the pen's place and state, the
// segments they hand on, and the end of reading when the input is not
// understood.
#pragma once

#include "Geometry.h"
#include "Limits.h"
#include "NumberText.h"
#include "Reason.h"

#include <cstddef>
#include <cstdint>

namespace plotlang {

class ParserBase {
 public:
  ParserBase(SegmentSink& sink, const Limits& limits) : sink_(sink), limits_(limits) {}
  virtual ~ParserBase() = default;
  ParserBase(const ParserBase&) = delete;
  ParserBase& operator=(const ParserBase&) = delete;

  // Reads `size` bytes that start at byte `offset` of the job. False once
  // the input is not understood; later calls then do nothing.
  virtual bool Feed(const unsigned char* data, std::size_t size, std::uint64_t offset) = 0;
  // The end of the job: false when it ends inside something that needs an
  // end (a label, a device command).
  virtual bool Finish() = 0;

  bool failed() const { return failed_; }
  const Reason& reason() const { return reason_; }
  // The commands read that the reader knows (those it skips included).
  std::uint64_t knownCommands() const { return knownCommands_; }

 protected:
  // Ends reading with `why`, said of the byte at `offset` (by default the
  // command's first); returns false. The texts are marked for the
  // catalogues under kReaderReasonTexts.
  bool Fail(const Reason& why, std::uint64_t offset);
  bool Fail(const Reason& why) { return Fail(why, commandStart_); }
  bool Fail(const char* text, std::uint64_t offset) { return Fail(Reason::Plain(text), offset); }
  bool Fail(const char* text) { return Fail(Reason::Plain(text)); }
  // Moves the pen to `to` (device units), cutting when `down`; false when
  // the place is beyond the limit.
  bool MoveTo(Point to, bool down);
  // Moves with the pen as it is.
  bool MoveTo(Point to) { return MoveTo(to, penDown_); }
  // Hands the number in `number_`, if any, to Parameter; false when it is
  // malformed or Parameter fails.
  bool EndNumber();
  virtual bool Parameter(double value) = 0;
  // A new command's parameters: none kept, no half pair.
  void StartParameters() {
    paramCount_ = 0;
    haveX_ = false;
  }
  // For moves, whose numbers are x,y pairs: true when `value` completes
  // one, which is then in `pair`.
  bool CompletesPair(double value, Point& pair);
  // Keeps the parameter of a command that acts at its end; a failure past
  // kMaxParameters.
  bool KeepParameter(double value);

  SegmentSink& sink_;
  const Limits& limits_;
  NumberText number_;
  Point pen_;
  bool penDown_ = false;
  std::uint64_t commandStart_ = 0;  // where the command being read starts
  std::uint64_t at_ = 0;            // the byte being read (Finish: the last)
  std::uint64_t knownCommands_ = 0;
  static constexpr std::size_t kMaxParameters = 8;
  double params_[kMaxParameters] = {};
  std::size_t paramCount_ = 0;

 private:
  bool haveX_ = false;
  double x_ = 0;
  bool failed_ = false;
  Reason reason_;
};

}  // namespace plotlang
