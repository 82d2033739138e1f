// SPDX-License-Identifier: GPL-3.0-or-later
// A job in figures: the size of what is cut, the length of the cuts and of
// the travel between them, the number of paths.
#pragma once

#include "Geometry.h"

#include <cstdint>

namespace plotlang {

struct Summary {
  double mmPerUnit = 1;  // the language's unit
  bool anyCut = false;
  Point low;   // the corners of what is cut, device units
  Point high;  // (both zero when nothing is cut)
  double cutUnits = 0;
  double travelUnits = 0;
  std::uint64_t paths = 0;  // runs of cuts with the knife down throughout
  std::uint64_t segments = 0;

  double WidthMm() const { return (high.x - low.x) * mmPerUnit; }
  double HeightMm() const { return (high.y - low.y) * mmPerUnit; }
  double CutMm() const { return cutUnits * mmPerUnit; }
  double TravelMm() const { return travelUnits * mmPerUnit; }
};

// Adds up the segments it is given.
class SummaryCollector : public SegmentSink {
 public:
  explicit SummaryCollector(double mmPerUnit) { summary_.mmPerUnit = mmPerUnit; }
  void Take(const Segment& segment) override;
  const Summary& summary() const { return summary_; }

 private:
  Summary summary_;
  bool lastDown_ = false;
  Point lastEnd_;
};

}  // namespace plotlang
