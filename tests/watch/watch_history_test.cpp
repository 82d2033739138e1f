// SPDX-License-Identifier: GPL-3.0-or-later
// The hot folder's jobs in the job history that the window lists too.
#include "HistoryFile.h"
#include "emulated_usb.h"
#include "watch_fixture.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <string>

namespace watchtest {
namespace {

TEST(WatchHistory, EachJobOfTheFolderIsRecordedWithWhereItIsNow) {
  support::EmulatedUsb usb;
  support::EmulatedCutter& cutter = usb.Add(support::RolandCutter());
  const std::string folder = MakeFolder("hot");
  Watch watch({"--watch", folder, "usb:1-1"}, folder);
  ASSERT_TRUE(watch.WaitUntilWatching());
  const Bytes job = JobBytes(512, 1);
  WriteFile(folder + "/banner.plt", job);
  ASSERT_TRUE(WaitUntil([&] { return Names(folder + "/sent") == std::vector<std::string>{"banner.plt"}; }));
  const support::ChildRun run = watch.Stop(SIGTERM);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(cutter.Bytes(), job);

  std::vector<history::JobRecord> jobs;
  for (const history::JobRecord& record : history::ReadHistory(history::DefaultHistoryPath()))
    if (record.file == "banner.plt") jobs.push_back(record);
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_EQ(jobs[0].program, "plotfeed-send --watch");
  EXPECT_EQ(jobs[0].outcome, "sent");
  EXPECT_EQ(jobs[0].size, 512u);
  EXPECT_EQ(jobs[0].sent, 512u);
  EXPECT_EQ(jobs[0].path, folder + "/sent/banner.plt");
  EXPECT_EQ(jobs[0].destination.rfind("USB cutter Roland", 0), 0u) << jobs[0].destination;
}

}  // namespace
}  // namespace watchtest
