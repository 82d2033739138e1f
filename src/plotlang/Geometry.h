// SPDX-License-Identifier: GPL-3.0-or-later
// What the reader of cutter languages reports: straight moves of the knife
// (or pen), up or down, in the language's device units.
#pragma once

#include <cstdint>

namespace plotlang {

struct Point {
  double x = 0;
  double y = 0;
  friend bool operator==(const Point&, const Point&) = default;
};

// One straight move. `offset` is the byte of the job where the command that
// made it starts; `known` the byte whose reading completed it (the one after
// its last number, or the job's last byte): the cutter cannot make the move
// before it has taken that byte. A drawing follows how far the bytes taken
// by the cutter have got with them.
struct Segment {
  Point from;
  Point to;
  bool down = false;  // true: the knife cuts along it; false: travel
  std::uint64_t offset = 0;
  std::uint64_t known = 0;
};

// Takes the segments as the reader finds them, in the job's order.
class SegmentSink {
 public:
  virtual ~SegmentSink() = default;
  virtual void Take(const Segment& segment) = 0;
};

}  // namespace plotlang
