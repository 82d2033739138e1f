// SPDX-License-Identifier: GPL-3.0-or-later
// The hot folder's record on disk: moves that never replace a file, and the
// journal that survives a crash.
#include "WatchRecord.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace {

struct Folders {
  std::string root;
  int from = -1;
  int to = -1;
  Folders() {
    const char* tmp = std::getenv("TMPDIR");
    root = std::string(tmp ? tmp : "/tmp") + "/record";
    mkdir(root.c_str(), 0755);
    mkdir((root + "/to").c_str(), 0755);
    from = open(root.c_str(), O_RDONLY | O_DIRECTORY);
    to = open((root + "/to").c_str(), O_RDONLY | O_DIRECTORY);
  }
  ~Folders() {
    close(from);
    close(to);
  }
  void Write(const std::string& name, const std::string& text) const { std::ofstream(root + "/" + name) << text; }
  std::string Read(const std::string& name) const {
    std::ifstream in(root + "/" + name);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
};

TEST(WatchRecordMove, ATakenNameGetsATimePrefixAndNothingIsReplaced) {
  Folders f;
  f.Write("to/job.plt", "old");
  f.Write("to/20991231-000000-job.plt", "unrelated");
  f.Write("job.plt", "new");
  std::string error;
  const auto moved = sender::MoveJob(f.from, "job.plt", f.to, std::string("why\n"), error);
  ASSERT_TRUE(moved) << error;
  EXPECT_NE(*moved, "job.plt");
  EXPECT_EQ(moved->substr(15), "-job.plt");
  EXPECT_EQ(f.Read("to/job.plt"), "old");
  EXPECT_EQ(f.Read("to/" + *moved), "new");
  EXPECT_EQ(f.Read("to/" + *moved + ".reason"), "why\n");
  EXPECT_EQ(access((f.root + "/job.plt").c_str(), F_OK), -1);

  // A third job of that name within the same second.
  f.Write("job.plt", "third");
  const auto again = sender::MoveJob(f.from, "job.plt", f.to, std::nullopt, error);
  ASSERT_TRUE(again) << error;
  EXPECT_EQ(again->substr(15), "-2-job.plt");
  EXPECT_EQ(f.Read("to/" + *moved), "new");
}

TEST(WatchRecordMove, AnOrphanReasonIsNotOverwritten) {
  Folders f;
  f.Write("to/job.plt.reason", "an earlier job's reason");
  f.Write("job.plt", "x");
  std::string error;
  const auto moved = sender::MoveJob(f.from, "job.plt", f.to, std::string("this one\n"), error);
  ASSERT_TRUE(moved) << error;
  EXPECT_NE(*moved, "job.plt");
  EXPECT_EQ(f.Read("to/job.plt.reason"), "an earlier job's reason");
}

TEST(WatchRecordMove, ALongNameIsShortenedToLeaveRoomForTheReasonAndThePrefix) {
  Folders f;
  // 255 bytes, the longest a name can be, with two-byte characters.
  std::string name;
  while (name.size() < 245) name += "\xC3\xA9";  // é
  name += "-sign.plt";
  name.resize(255, 'x');
  f.Write(name, "job");
  std::string error;
  const auto moved = sender::MoveJob(f.from, name, f.to, std::string("why\n"), error);
  ASSERT_TRUE(moved) << error;
  EXPECT_LE(moved->size() + 7, size_t(NAME_MAX));
  EXPECT_EQ(moved->substr(0, 2), "\xC3\xA9");
  EXPECT_EQ(f.Read("to/" + *moved), "job");
  EXPECT_EQ(f.Read("to/" + *moved + ".reason"), "why\n");
  // Whole characters only.
  const std::string middle = moved->substr(0, moved->find('~'));
  EXPECT_EQ(middle.size() % 2, 0u) << *moved;
}

TEST(WatchRecordJournal, KeepsTheJobUnderWayAndIgnoresWhatItDidNotWrite) {
  Folders f;
  f.Write("sign one.plt", "abc");
  struct stat info {};
  ASSERT_EQ(stat((f.root + "/sign one.plt").c_str(), &info), 0);
  const sender::JobIdentity job = sender::IdentityOf(info, "sign one.plt");
  std::string error;
  ASSERT_TRUE(sender::WriteJournal(f.from, {sender::JournalEntry::State::kSending, job}, error)) << error;
  const auto entry = sender::ReadJournal(f.from);
  ASSERT_TRUE(entry);
  EXPECT_EQ(entry->state, sender::JournalEntry::State::kSending);
  EXPECT_TRUE(sender::SameFile(entry->job, job));
  EXPECT_EQ(entry->job.name, "sign one.plt");

  // Rewritten in place: another file as far as the journal goes.
  f.Write("sign one.plt", "abcd");
  ASSERT_EQ(stat((f.root + "/sign one.plt").c_str(), &info), 0);
  EXPECT_FALSE(sender::SameFile(sender::IdentityOf(info, "sign one.plt"), job));

  ASSERT_TRUE(sender::ClearJournal(f.from, error)) << error;
  EXPECT_FALSE(sender::ReadJournal(f.from));

  for (const char* garbage : {"", "plotfeed-watch 1\nsending 1 2\n", "plotfeed-watch 1\nsending 1 2 3 4 5\n../x",
                              "something else\nsending 1 2 3 4 5\nx"}) {
    f.Write(sender::kJournalName, garbage);
    EXPECT_FALSE(sender::ReadJournal(f.from)) << garbage;
  }
}

}  // namespace
