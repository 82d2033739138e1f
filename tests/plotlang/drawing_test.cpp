// SPDX-License-Identifier: GPL-3.0-or-later
// The small drawing of a job: its cut paths as polylines within a budget of
// points whatever the job, with their true ends, and how far the knife has
// got for a count of bytes taken.
#include "Drawing.h"
#include "Reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

using plotlang::Drawing;
using plotlang::Point;

Drawing Draw(const std::string& job, std::size_t maxPoints = Drawing::kDefaultPoints) {
  Drawing drawing(maxPoints);
  plotlang::Reader reader({}, &drawing);
  reader.Feed({reinterpret_cast<const unsigned char*>(job.data()), job.size()});
  EXPECT_TRUE(reader.Finish()) << reader.reason();
  return drawing;
}

// Cuts too small to see at the scale a large drawing needs are left out,
// and the paths that can be seen stay.
TEST(Drawing, LeavesOutPathsTooSmallToSee) {
  std::string job = "IN;PU0,0;PD40000,0,40000,40000;";
  for (int i = 0; i < 2000; ++i) job += "PU" + std::to_string(i * 10) + ",20000;PR;PD2,0;PA;";
  const Drawing drawing = Draw(job, 500);
  EXPECT_LE(drawing.points(), 500u);
  EXPECT_FALSE(drawing.omitsPaths());
  ASSERT_GE(drawing.polylines().size(), 1u);
  EXPECT_EQ(drawing.polylines()[0].points.back(), (Point{40000, 40000}));
}

TEST(Drawing, HoldsEachCutPathWithoutTheTravel) {
  const Drawing drawing = Draw("IN;PU0,0;PD4000,0,4000,2000,0,2000,0,0;PU8000,0;PD8400,0;PU;");
  ASSERT_EQ(drawing.polylines().size(), 2u);
  EXPECT_EQ(drawing.polylines()[0].points, (std::vector<Point>{{0, 0}, {4000, 0}, {4000, 2000}, {0, 2000}, {0, 0}}));
  EXPECT_EQ(drawing.polylines()[1].points, (std::vector<Point>{{8000, 0}, {8400, 0}}));
  EXPECT_EQ(drawing.points(), 7u);
  EXPECT_EQ(drawing.tolerance(), 0);
}

TEST(Drawing, FollowsTheBytesTaken) {
  const std::string job = "IN;PU0,0;PD4000,0,4000,2000,0,2000,0,0;PU;";
  const plotlang::Polyline line = Draw(job).polylines().at(0);
  // The knife is at the start once the cutter has the first point's command
  // up to its first move, and at each corner once it has that corner's
  // numbers.
  struct Case {
    std::string taken;  // the job's bytes the cutter has
    std::size_t reached;
  };
  for (const Case& c :
       {Case{"IN;PU0,0;", 0}, Case{"IN;PU0,0;PD4000,0", 0}, Case{"IN;PU0,0;PD4000,0,", 2},
        Case{"IN;PU0,0;PD4000,0,4000,2000,", 3}, Case{"IN;PU0,0;PD4000,0,4000,2000,0,2000,0,0;", 5}, Case{job, 5}})
    EXPECT_EQ(line.PointsReached(c.taken.size()), c.reached) << c.taken;
}

// A zigzag of 20 000 points in one path, and 5 000 separate small cuts:
// either way the drawing keeps to its budget, and each kept path keeps its
// true ends and its order of bytes.
TEST(Drawing, KeepsToItsBudgetWithTheTrueEnds) {
  std::string zigzag = "IN;PU0,0;PD";
  for (int i = 1; i <= 20000; ++i) zigzag += std::to_string(i * 2) + "," + std::to_string(i % 2 ? 40 : 0) + ",";
  zigzag += "40000,0;PU;";
  std::string dots = "IN;";
  for (int i = 0; i < 5000; ++i)
    dots += "PU" + std::to_string(i % 100 * 400) + "," + std::to_string(i / 100 * 400) + ";PR;PD120,120;PA;";
  for (const std::string& job : {zigzag, dots}) {
    const Drawing drawing = Draw(job, 1000);
    EXPECT_LE(drawing.points(), 1000u);
    EXPECT_GT(drawing.points(), 100u) << "thinned, not emptied";
    EXPECT_GT(drawing.tolerance(), 0);
    std::size_t points = 0;
    std::uint64_t lastKnown = 0;
    for (const plotlang::Polyline& line : drawing.polylines()) {
      ASSERT_GE(line.points.size(), 2u);
      ASSERT_EQ(line.known.size(), line.points.size());
      points += line.points.size();
      for (std::uint64_t known : line.known) {
        EXPECT_GE(known, lastKnown);
        lastKnown = known;
      }
    }
    EXPECT_EQ(points, drawing.points());
  }
  // More paths than the budget holds: an even share of them, from all over.
  const Drawing many = Draw(dots, 1000);
  EXPECT_TRUE(many.omitsPaths());
  double lowest = 1e9, highest = -1e9;
  for (const plotlang::Polyline& line : many.polylines()) {
    lowest = std::min(lowest, line.points.front().y);
    highest = std::max(highest, line.points.front().y);
  }
  EXPECT_LT(lowest, 2000);
  EXPECT_GT(highest, 18000);

  const Drawing one = Draw(zigzag, 1000);
  EXPECT_FALSE(one.omitsPaths());
  ASSERT_EQ(one.polylines().size(), 1u);
  EXPECT_EQ(one.polylines()[0].points.front(), (Point{0, 0}));
  EXPECT_EQ(one.polylines()[0].points.back(), (Point{40000, 0}));
  EXPECT_EQ(one.polylines()[0].PointsReached(zigzag.size()), one.polylines()[0].points.size());
}

}  // namespace
