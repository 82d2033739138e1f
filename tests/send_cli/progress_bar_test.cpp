// SPDX-License-Identifier: GPL-3.0-or-later
// What the progress bar says.
#include "ProgressBar.h"

#include <gtest/gtest.h>

namespace {

// Checks the text ProgressBar::Line builds from bytes sent, an optional total and elapsed seconds;
// with no total the line has neither bar nor time left.
struct LineCase {
  std::uint64_t sent;
  std::optional<std::uint64_t> total;
  double seconds;
  const char* line;
};

class ProgressLine : public testing::TestWithParam<LineCase> {};

TEST_P(ProgressLine, SaysSentTotalRateAndTimeLeft) {
  EXPECT_EQ(sender::ProgressBar::Line(GetParam().sent, GetParam().total, GetParam().seconds), GetParam().line);
}

// In the last row 3,840,000 bytes less the 960 sent leaves 3,839,040, which at 960 bytes/s is 3999
// seconds, shown as 1:06:39. At zero seconds no rate is shown.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProgressLine,
    testing::Values(LineCase{0, 1000, 0, "[........................]   0% 0 bytes of 1000 bytes"},
                    LineCase{5120, 10240, 2,
                             "[############............]  50% 5.0 KiB of 10.0 KiB  2.5 KiB/s  0:02 left"},
                    LineCase{10240, 10240, 4, "[########################] 100% 10.0 KiB of 10.0 KiB  2.5 KiB/s"},
                    LineCase{3 << 20, std::nullopt, 3, "3.0 MiB sent  1.0 MiB/s"},
                    LineCase{960, 9600 * 400, 1,
                             "[........................]   0% 960 bytes of 3.7 MiB  960 bytes/s  1:06:39 left"}));

}  // namespace
