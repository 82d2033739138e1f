// SPDX-License-Identifier: GPL-3.0-or-later
// plotfeed-send on a cutter that another program holds, stopped by a signal
// while it waits to try the cutter again: it stops trying at once and exits
// as a cancelled sender does, not with "in use".
#include "child_run.h"
#include "emulated_usb.h"
#include "testbed.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

namespace {

struct BusySignalCase {
  const char* name;
  int signal;
  int status;
};

void PrintTo(const BusySignalCase& c, std::ostream* os) { *os << c.name; }

class SenderBusyCutter : public testing::TestWithParam<BusySignalCase> {};

TEST_P(SenderBusyCutter, ASignalDuringTheWaitForTheCutterEndsTheSenderAsACancel) {
  const BusySignalCase& c = GetParam();
  support::EmulatedUsb usb;
  support::EmulatedCutter& cutter = usb.Add(support::RolandCutter());
  cutter.RefuseClaimsAsBusy(true);
  const char* tmp = std::getenv("TMPDIR");
  const std::string path = std::string(tmp ? tmp : "/tmp") + "/busy.plt";
  std::ofstream(path) << std::string(300, 'x');

  bool signalled = false;
  int attemptsAtSignal = 0;
  support::ChildOptions options;
  options.onTurn = [&](pid_t pid) {
    if (!signalled && cutter.ClaimAttempts() == 1) {
      attemptsAtSignal = cutter.ClaimAttempts();
      kill(pid, c.signal);
      signalled = true;
    }
  };
  const support::ChildRun run = support::RunChild({PLOTFEED_SEND, "usb:1-1", path}, options);
  ASSERT_TRUE(run.finished);
  ASSERT_TRUE(signalled) << "the sender never tried the cutter";
  EXPECT_EQ(run.status, c.status) << run.err;
  EXPECT_EQ(run.err.find("in use"), std::string::npos) << run.err;
  EXPECT_EQ(cutter.ClaimAttempts(), attemptsAtSignal) << "the cutter was tried again after the signal";
  EXPECT_TRUE(cutter.Transfers().empty());
  EXPECT_FALSE(cutter.Claimed());
}

INSTANTIATE_TEST_SUITE_P(Signals, SenderBusyCutter,
                         testing::Values(BusySignalCase{"Sigint", SIGINT, 130},
                                         BusySignalCase{"Sigterm", SIGTERM, 143}),
                         [](const testing::TestParamInfo<BusySignalCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
