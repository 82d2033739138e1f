// SPDX-License-Identifier: GPL-3.0-or-later
// What the window reads of a job before it goes: the size and the drawing
// of a job the reader understands, nothing for one it does not or that it
// could read only in part, and the points the knife has reached as the
// bytes go.
#include "JobLook.h"
#include "german_locale.h"

#include <gtest/gtest.h>

#include <clocale>
#include <ostream>
#include <string>

namespace {

constexpr char kRectangle[] = "IN;PU0,0;PD4000,0,4000,2000,0,2000,0,0;PU;";

struct LookCase {
  const char* name;
  std::string job;
  bool complete;
  std::uint64_t maxBytes;
  const char* size;  // "" for not understood
};
void PrintTo(const LookCase& c, std::ostream* os) { *os << c.name; }

class JobLookTest : public ::testing::TestWithParam<LookCase> {};

TEST_P(JobLookTest, TellsTheSizeOnlyOfAJobReadWhole) {
  const LookCase& c = GetParam();
  const JobLook look = LookAtJob(c.job.data(), c.job.size(), {c.maxBytes, std::chrono::seconds(5)}, c.complete);
  EXPECT_EQ(std::string(look.size), c.size);
  EXPECT_EQ(look.understood, c.size[0] != '\0');
  if (!look.understood) {
    EXPECT_TRUE(look.points.empty());
    return;
  }
  UInt32 points = 0;
  for (UInt32 n : look.lineLengths) points += n;
  EXPECT_EQ(points, look.points.size());
  EXPECT_EQ(look.known.size(), look.points.size());
}

INSTANTIATE_TEST_SUITE_P(Jobs, JobLookTest,
                         ::testing::Values(LookCase{"Rectangle", kRectangle, true, 1 << 20, "100 \u00d7 50 mm"},
                                           LookCase{"TenthsOfAMillimetre", "IN;PU0,0;PD500,0,500,120;", true, 1 << 20,
                                                    "12.5 \u00d7 3 mm"},
                                           LookCase{"OnlyTravel", "IN;PU4000,2000;PU0,0;", true, 1 << 20, ""},
                                           LookCase{"NotACutterLanguage", "Hello, cutter.\n", true, 1 << 20, ""},
                                           LookCase{"ThePartOfALargerFile", kRectangle, false, 1 << 20, ""},
                                           LookCase{"LargerThanTheBound", kRectangle, true, 16, ""},
                                           LookCase{"Empty", "", true, 1 << 20, ""}),
                         [](const auto& info) { return std::string(info.param.name); });

// The knife reaches each corner only once the byte that ends its move is
// taken: nothing before the first cut's numbers, all of it at the end.
TEST(JobLookReached, FollowsTheBytesTaken) {
  const std::string job = kRectangle;
  const JobLook look = LookAtJob(job.data(), job.size(), kJobLookBounds);
  ASSERT_TRUE(look.understood);
  const auto total = UInt32(look.points.size());
  EXPECT_EQ(look.PointsReached(0), 0u);
  EXPECT_EQ(look.PointsReached(job.size()), total);
  const std::uint64_t secondCorner = job.find("4000,2000") + 9;
  const UInt32 middle = look.PointsReached(secondCorner);
  EXPECT_GT(middle, 0u);
  EXPECT_LT(middle, total);
  UInt32 before = 0;
  for (std::uint64_t taken = 0; taken <= job.size(); ++taken) {
    EXPECT_GE(look.PointsReached(taken), before) << taken;
    before = look.PointsReached(taken);
  }
}

// The size keeps its decimal point in a German session.
TEST(JobLookSize, KeepsItsDecimalPointInAGermanSession) {
  if (!support::EnterGermanLocale()) GTEST_SKIP() << "de_DE.UTF-8 cannot be built here (localedef, locales)";
  char text[64];
  FormatDrawingSize(12.54, 3.0, text, sizeof text);
  setlocale(LC_ALL, "C");
  EXPECT_EQ(std::string(text), "12.5 \u00d7 3 mm");
}

}  // namespace
