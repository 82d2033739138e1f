// SPDX-License-Identifier: GPL-3.0-or-later
#include "Summary.h"

#include <algorithm>
#include <cmath>

namespace plotlang {

void SummaryCollector::Take(const Segment& segment) {
  const double length = std::hypot(segment.to.x - segment.from.x, segment.to.y - segment.from.y);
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
