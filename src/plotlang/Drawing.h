// SPDX-License-Identifier: GPL-3.0-or-later
// A small drawing of a job's cuts, for a window to show: the cut paths as
// polylines of at most a fixed number of points in all, whatever the job,
// thinned as the job grows; and for each point the byte of the job the
// cutter must have taken to reach it, so that a drawing can mark the part
// already cut as a job goes. Travel with the knife up is not drawn.
#pragma once

#include "Geometry.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace plotlang {

struct Polyline {
  std::vector<Point> points;  // device units; two or more
  // known[i]: the byte of the job that completes the move to points[i]
  // (Segment::known); never decreasing along the polyline and from one
  // polyline to the next.
  std::vector<std::uint64_t> known;

  // How many of the points the knife has reached once the cutter has taken
  // the job's first `taken` bytes: 0 to points.size(). The cut so far runs
  // through the first of them.
  std::size_t PointsReached(std::uint64_t taken) const;
};

class Drawing : public SegmentSink {
 public:
  static constexpr std::size_t kDefaultPoints = 4096;
  // `maxPoints` (at least 16) bounds the points of all polylines together.
  explicit Drawing(std::size_t maxPoints = kDefaultPoints);

  void Take(const Segment& segment) override;

  const std::vector<Polyline>& polylines() const { return lines_; }
  std::size_t points() const { return points_; }
  // Device units: a point closer than this to the one kept before it is
  // left out (each polyline keeps its true ends), and so is a path that lies
  // within it of its start. 0 while nothing was thinned.
  double tolerance() const { return tolerance_; }
  // True once paths that could be seen were left out as well: a job of more
  // paths than the budget holds keeps an even share of them.
  bool omitsPaths() const { return omitsPaths_; }

 private:
  void Thin();
  void CloseLine();
  void Recount();
  void AddPoint(Polyline& line, Point p, std::uint64_t known);

  std::size_t max_;
  std::vector<Polyline> lines_;
  std::size_t points_ = 0;
  double tolerance_ = 0;
  bool omitsPaths_ = false;
  bool open_ = false;  // the last polyline goes on at lastEnd_
  Point lastEnd_;
  bool anyCut_ = false;
  Point low_;
  Point high_;
};

}  // namespace plotlang
