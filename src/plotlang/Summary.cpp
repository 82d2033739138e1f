// SPDX-License-Identifier: GPL-3.0-or-later
#include "Summary.h"

#include <algorithm>
#include <cmath>

namespace plotlang {

void SummaryCollector::Take(const Segment& segment) {
  // Positions stay within Limits::coordinateMagnitude, so the squares
  // cannot overflow, and std::hypot's care for that is slow (the reader went
  // from 129 to 158 MiB/s on HP-GL without it).
  const double dx = segment.to.x - segment.from.x;
  const double dy = segment.to.y - segment.from.y;
  const double length = std::sqrt(dx * dx + dy * dy);
  ++summary_.segments;
  if (!segment.down) {
    summary_.travelUnits += length;
    lastDown_ = false;
    return;
  }
  summary_.cutUnits += length;
  if (!lastDown_ || !(lastEnd_ == segment.from)) ++summary_.paths;
  lastDown_ = true;
  lastEnd_ = segment.to;
  if (!summary_.anyCut) {
    summary_.anyCut = true;
    summary_.low = summary_.high = segment.from;
  }
  for (const Point& p : {segment.from, segment.to}) {
    summary_.low = {std::min(summary_.low.x, p.x), std::min(summary_.low.y, p.y)};
    summary_.high = {std::max(summary_.high.x, p.x), std::max(summary_.high.y, p.y)};
  }
}

}  // namespace plotlang
