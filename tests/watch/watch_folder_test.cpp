// SPDX-License-Identifier: GPL-3.0-or-later
// The hot folder's queue on real inotify: a flood of new files that
// overflows the kernel's event queue is found again by a scan, each once
// and in order.
#include "WatchFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <string>

namespace {

std::string MakeFolder() {
  const char* tmp = std::getenv("TMPDIR");
  const std::string path = std::string(tmp ? tmp : "/tmp") + "/flood";
  mkdir(path.c_str(), 0755);
  return path;
}

TEST(WatchFolderQueue, AnOverflowedEventQueueIsMadeUpByAScanEachNameOnceInOrder) {
  long limit = 16384;
  std::ifstream("/proc/sys/fs/inotify/max_queued_events") >> limit;
  // Each new file is two events (its creation and its close).
  const long files = limit / 2 + 500;
  if (files > 200000) GTEST_SKIP() << "the event queue holds " << limit << " events: too many files to overflow it";
  const std::string path = MakeFolder();
  std::string error;
  auto folder = sender::HotFolder::Open(path, error);
  ASSERT_TRUE(folder) << error;
  folder->Scan();
  EXPECT_FALSE(folder->Front());
  for (long i = 0; i < files; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "/job-%06ld", i);
    const int fd = open((path + name).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(write(fd, "x", 1), 1);
    close(fd);
  }
  ASSERT_TRUE(folder->TakeEvents(error)) << error;
  long taken = 0;
  std::set<std::string> seen;
  while (const auto name = folder->Front()) {
    char expected[32];
    std::snprintf(expected, sizeof expected, "job-%06ld", taken);
    // The same second's files by name: the order they were made in.
    EXPECT_EQ(*name, expected);
    EXPECT_TRUE(seen.insert(*name).second) << *name << " twice";
    if (*name != expected) break;
    unlink((path + "/" + *name).c_str());  // as a move to sent/ would
    folder->Pop();
    ++taken;
  }
  EXPECT_EQ(taken, files);
  // The events left after the overflow name only files that have gone.
  ASSERT_TRUE(folder->TakeEvents(error)) << error;
  EXPECT_FALSE(folder->Front());
}

}  // namespace
