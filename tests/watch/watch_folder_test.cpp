// SPDX-License-Identifier: GPL-3.0-or-later
// The hot folder's queue on real inotify: a flood of new files that
// overflows the kernel's event queue is found again by a scan, each once
// and in order; and the names that are not jobs yet.
#include "WatchFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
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
  auto folder = sender::HotFolder::Open(path, std::chrono::milliseconds(0), error);
  ASSERT_TRUE(folder) << error;
  folder->Scan();
  folder->Settle(sender::HotFolder::Clock::now());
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
  folder->Settle(sender::HotFolder::Clock::now());
  long taken = 0;
  std::set<std::string> seen;
  while (const sender::ReadyJob* job = folder->Front()) {
    const std::string name = job->name;
    char expected[32];
    std::snprintf(expected, sizeof expected, "job-%06ld", taken);
    // The same second's files by name: the order they were made in.
    EXPECT_EQ(name, expected);
    EXPECT_TRUE(seen.insert(name).second) << name << " twice";
    if (name != expected) break;
    unlink((path + "/" + name).c_str());  // as a move to sent/ would
    folder->Pop();
    ++taken;
  }
  EXPECT_EQ(taken, files);
  // The events left after the overflow name only files that have gone.
  ASSERT_TRUE(folder->TakeEvents(error)) << error;
  folder->Settle(sender::HotFolder::Clock::now());
  EXPECT_FALSE(folder->Front());
}

struct NameCase {
  const char* name;
  bool waits;
};

// What programs write under before they rename, and job names that look
// close to those but are jobs.
TEST(WatchFolderNames, TemporaryNamesWaitAndJobNamesDoNot) {
  for (const NameCase& c : {
           NameCase{"sign.plt", false},
           NameCase{".sign.plt", true},            // hidden, also rsync's .sign.plt.Xy12Ab
           NameCase{".#sign.plt", true},           // Emacs's lock
           NameCase{"#sign.plt#", true},           // Emacs's auto-save
           NameCase{"sign.plt~", true},            // backups
           NameCase{"~$sign.docx", true},          // office lock files
           NameCase{"sign.plt.swp", true},         // vi
           NameCase{"sign.plt.part", true},        // browsers, curl, NFS clients told to
           NameCase{"sign.plt.PART", true},        // and from a Windows client over Samba
           NameCase{"sign.plt.partial", true},     //
           NameCase{"sign.plt.filepart", true},    // WinSCP
           NameCase{"sign.plt.crdownload", true},  // Chromium
           NameCase{"sign.plt.download", true},    // Safari
           NameCase{"sign.tmp", true},             //
           NameCase{"sign.temp", true},            //
           NameCase{"sign.plt.a8Xk2q", true},      // GLib's g_file_set_contents
           NameCase{"sign.plt.QWERT7", true},      //
           NameCase{"sign.plt.AbCdEf", true},      //
           NameCase{"tmp.Zx81Qa0pLm", true},       // mktemp
           NameCase{"logo.studio", false},         // a word
           NameCase{"logo.Studio", false},         //
           NameCase{"logo.STUDIO", false},         //
           NameCase{"banner.000042", false},       // a number
           NameCase{"sign.plt.a8Xk2", false},      // five: not GLib's
           NameCase{"tmp.plt", false},             //
           NameCase{"sign.hpgl", false},           //
           NameCase{"a8Xk2q", false},              // no name before it
       }) {
    EXPECT_EQ(sender::IsWaitingName(c.name), c.waits) << c.name;
  }
}

}  // namespace
