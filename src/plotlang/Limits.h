// SPDX-License-Identifier: GPL-3.0-or-later
// The reader's hard limits. Whatever the input, the reader holds a fixed
// amount of memory, does a bounded amount of work for each byte, and has no
// recursion (neither language nests); input beyond a limit is "not
// understood".
#pragma once

#include <cstddef>

namespace plotlang {

struct Limits {
  // Characters of one number, sign and decimal point included.
  std::size_t numberLength = 24;
  // The largest magnitude of a number as written (HP-GL's integer range is
  // -2^30 .. 2^30 - 1; no cutter needs more in either language).
  double numberMagnitude = 1073741824.0;
  // The largest magnitude of a position after scaling, in device units:
  // far beyond any cutter's travel (25 km in HP-GL units), and far below
  // what a double loses precision at.
  double coordinateMagnitude = 1e9;
  // Bytes of one label, and of one device command or escape sequence.
  std::size_t labelLength = 1 << 20;
  std::size_t escapeLength = 256;
  // Bytes read to tell the language apart before it is known.
  std::size_t detectLength = 512;
};

// The straight pieces an arc or circle is drawn with: the chord angle
// is held to this range (HP-GL's own), so a full circle is at most 720.
inline constexpr double kMinChordDegrees = 0.5;
inline constexpr double kMaxChordDegrees = 180.0;
inline constexpr double kDefaultChordDegrees = 5.0;

}  // namespace plotlang
