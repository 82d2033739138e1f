// SPDX-License-Identifier: GPL-3.0-or-later
// Graphtec's GP-GL (as Graphtec and Silhouette cutters take it), read byte by
// byte: one- and two-character commands, parameters separated by commas and
// ended by ETX, CR or LF (or the terminator "=" sets). Moves: M, D, O, E, H;
// the plot's offset (^), factor (&) and rotation (/) apply to them. Units:
// the cutter's step, which the caller gives in millimetres.
#pragma once

#include "ParserBase.h"

namespace plotlang {

class GpglParser : public ParserBase {
 public:
  GpglParser(SegmentSink& sink, const Limits& limits);
  bool Feed(const unsigned char* data, std::size_t size, std::uint64_t offset) override;
  bool Finish() override;

 private:
  enum class State {
    kCommand,     // between commands
    kSecondChar,  // after a command's first character
    kParameters,  // numbers and commas up to the terminator
    kText,        // P and K's characters, up to the terminator
    kTermChar,    // "=": the new terminator
    kTermRest,    // "=": the rest of it
    kEscape,      // ESC and the one byte after it
  };
  enum class Command { kOther, kMove, kDraw, kRelativeMove, kRelativeDraw, kHome, kOffset, kFactor, kRotate };

  bool Step(unsigned char c, std::uint64_t at);
  bool BetweenCommands(unsigned char c, std::uint64_t at);
  bool StartCommand(unsigned char first, unsigned char second);
  bool IsTerminator(unsigned char c) const;
  bool Parameter(double value) override;
  bool EndCommand();
  Point ToDevice(Point user) const;
  Point DeltaToDevice(Point user) const;

  State state_ = State::kCommand;
  unsigned char first_ = 0;
  Command command_ = Command::kOther;
  unsigned char terminator_ = 0x03;
  std::uint64_t skipped_ = 0;

  // device = offset + rotation about `center_` of (user scaled by factor)
  Point offset_;
  Point factor_{1, 1};
  Point center_;
  double cos_ = 1;
  double sin_ = 0;
};

}  // namespace plotlang
