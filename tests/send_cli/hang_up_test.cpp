// SPDX-License-Identifier: GPL-3.0-or-later
// The backend hung up (SIGHUP) mid-job ends it as the print server's cancel
// (SIGTERM) does: the write in flight is cancelled, the cutter's interface
// released, and the queue goes on.
#include "child_run.h"
#include "emulated_usb.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace {

using namespace std::chrono_literals;

class BackendSignal : public testing::TestWithParam<int> {};

TEST_P(BackendSignal, EndsTheJobAsACancelAndReleasesTheCutter) {
  support::EmulatedUsb usb;
  support::EmulatedCutter& cutter = usb.Add(support::RolandCutter());
  cutter.SetLatency(20ms);
  const std::string path = std::string(std::getenv("TMPDIR")) + "/job.plt";
  std::ofstream(path, std::ios::binary) << std::string(64 * 1024, 'j');
  bool signalled = false;
  support::ChildOptions options;
  options.environment.push_back({"DEVICE_URI", "plotfeed:/usb/0b75:0302/port/1-1"});
  options.onTurn = [&](pid_t pid) {
    if (!signalled && cutter.Transfers().size() >= 3) {
      kill(pid, GetParam());
      signalled = true;
    }
  };
  const support::ChildRun run = support::RunChild({PLOTFEED_BACKEND, "9", "u", "t", "1", "", path}, options);
  ASSERT_TRUE(run.finished);
  ASSERT_TRUE(signalled);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.err.find("INFO: Job cancelled"), std::string::npos) << run.err;
  EXPECT_LT(cutter.Bytes().size(), 64u * 1024);
  EXPECT_EQ(cutter.InFlight(), 0);
  EXPECT_FALSE(cutter.Claimed());
}

INSTANTIATE_TEST_SUITE_P(Signals, BackendSignal, testing::Values(SIGTERM, SIGHUP),
                         [](const testing::TestParamInfo<int>& info) {
                           return std::string(info.param == SIGHUP ? "Sighup" : "Sigterm");
                         });

}  // namespace
