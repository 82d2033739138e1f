// SPDX-License-Identifier: GPL-3.0-or-later
// HP-GL and the common subset of HP-GL/2, read byte by byte: two-letter
// commands with numeric parameters, labels skipped to their terminator,
// HP's "ESC ." device commands and PJL lines skipped. Units: 40 a millimetre.
#pragma once

#include "ParserBase.h"

namespace plotlang {

inline constexpr double kHpglUnitsPerMm = 40.0;

class HpglParser : public ParserBase {
 public:
  HpglParser(SegmentSink& sink, const Limits& limits);
  bool Feed(const unsigned char* data, std::size_t size, std::uint64_t offset) override;
  bool Finish() override;

 private:
  enum class State {
    kCommand,           // between commands
    kSecondLetter,      // after a command's first letter
    kParameters,        // numbers, commas, the ';' that ends them
    kQuoted,            // a quoted string among the parameters (CO, BP)
    kLabel,             // LB's text, up to the terminator
    kTerminatorChar,    // DT's character
    kSymbolChar,        // SM's character
    kEscape,            // after ESC
    kDeviceCommand,     // after ESC '.': the command's character
    kDeviceParameters,  // its parameters, up to ':'
    kEscapeSequence,    // ESC '%' ... letter (PCL's language switches, PJL's reset)
    kPjlLine,           // "@PJL ..." up to the end of its line
  };
  enum class Command { kOther, kIN, kDF, kPU, kPD, kPA, kPR, kIP, kSC, kAA, kAR, kCI, kEA, kER };

  bool Step(unsigned char c, std::uint64_t at);
  bool BetweenCommands(unsigned char c, std::uint64_t at);
  bool StartCommand(unsigned char second);
  bool Parameter(double value) override;
  bool EndCommand();
  // One more byte of a label or an escape; a failure, with `tooLong` (a
  // text that names the limit), past `limit` of them.
  bool Skip(std::uint64_t limit, const char* tooLong);

  void Reset();  // IN and DF
  void UpdateScale();
  Point ToDevice(Point user) const;
  Point DeltaToDevice(Point user) const;
  bool PlotPoint(Point user);
  bool Arc(Point center, double sweepDegrees, double chordDegrees);
  bool Circle(double radius, double chordDegrees);
  bool Rectangle(Point corner);
  double ChordParameter(std::size_t index) const;

  State state_ = State::kCommand;
  unsigned char first_ = 0;
  Command command_ = Command::kOther;
  bool known_ = false;
  bool relative_ = false;
  unsigned char terminator_ = 0x03;
  std::uint64_t skipped_ = 0;  // bytes of the label or escape read so far

  // IP and SC: device = offset + user * factor while scaling is on.
  Point p1_;
  Point p2_;
  bool scaling_ = false;
  int scaleType_ = 0;
  double scale_[7] = {};
  Point factor_{1, 1};
  Point offset_;
};

}  // namespace plotlang
