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

  // A third job of that name: within the same second it gets a counter too
  // (the clock may have moved on to the next second in between).
  f.Write("job.plt", "third");
  const auto again = sender::MoveJob(f.from, "job.plt", f.to, std::nullopt, error);
  ASSERT_TRUE(again) << error;
  const bool sameSecond = again->substr(0, 15) == moved->substr(0, 15);
  EXPECT_EQ(again->substr(15), sameSecond ? "-2-job.plt" : "-job.plt");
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

// The journal lives in a state folder of the watcher's own, out of reach of
// whoever saves jobs into the hot folder.
std::string StateHome(const Folders& f) {
  const std::string home = f.root + "/state";
  setenv("XDG_STATE_HOME", home.c_str(), 1);
  return home;
}

TEST(WatchRecordJournal, KeepsTheJobUnderWayAndIgnoresWhatItDidNotWrite) {
  Folders f;
  const std::string home = StateHome(f);
  f.Write("sign one.plt", "abc");
  struct stat info {};
  ASSERT_EQ(stat((f.root + "/sign one.plt").c_str(), &info), 0);
  const sender::JobIdentity job = sender::IdentityOf(info, "sign one.plt");
  std::string error;
  auto journal = sender::Journal::Open(f.root, error);
  ASSERT_TRUE(journal) << error;
  EXPECT_EQ(journal->path().rfind(home + "/plotfeed/watch/record-", 0), 0u) << journal->path();
  struct stat folder {};
  ASSERT_EQ(stat((home + "/plotfeed/watch").c_str(), &folder), 0);
  EXPECT_EQ(folder.st_mode & 0777, 0700u);
  ASSERT_TRUE(journal->Write({sender::JournalEntry::State::kSending, job}, error)) << error;
  EXPECT_EQ(access((f.root + "/" + sender::kOldJournalName).c_str(), F_OK), -1) << "nothing in the hot folder";
  const auto entry = journal->Read();
  ASSERT_TRUE(entry);
  EXPECT_EQ(entry->state, sender::JournalEntry::State::kSending);
  EXPECT_TRUE(sender::SameFile(entry->job, job));
  EXPECT_EQ(entry->job.name, "sign one.plt");

  // Another folder of the same last name has a journal of its own.
  mkdir((f.root + "/to/record").c_str(), 0755);
  auto other = sender::Journal::Open(f.root + "/to/record", error);
  ASSERT_TRUE(other) << error;
  EXPECT_NE(other->path(), journal->path());
  EXPECT_FALSE(other->Read());

  // Rewritten in place: another file as far as the journal goes.
  f.Write("sign one.plt", "abcd");
  ASSERT_EQ(stat((f.root + "/sign one.plt").c_str(), &info), 0);
  EXPECT_FALSE(sender::SameFile(sender::IdentityOf(info, "sign one.plt"), job));

  ASSERT_TRUE(journal->Clear(error)) << error;
  EXPECT_FALSE(journal->Read());

  for (const char* garbage : {"", "plotfeed-watch 1\nsending 1 2\n", "plotfeed-watch 1\nsending 1 2 3 4 5\n../x",
                              "something else\nsending 1 2 3 4 5\nx"}) {
    std::ofstream(journal->path()) << garbage;
    EXPECT_FALSE(journal->Read()) << garbage;
  }
}

TEST(WatchRecordJournal, AStateFolderOthersCanWriteToIsRefused) {
  Folders f;
  const std::string home = StateHome(f);
  ASSERT_EQ(mkdir(home.c_str(), 0700), 0);
  ASSERT_EQ(mkdir((home + "/plotfeed").c_str(), 0700), 0);
  ASSERT_EQ(mkdir((home + "/plotfeed/watch").c_str(), 0700), 0);
  ASSERT_EQ(chmod((home + "/plotfeed/watch").c_str(), 0777), 0);
  std::string error;
  EXPECT_FALSE(sender::Journal::Open(f.root, error));
  EXPECT_NE(error.find("can be written by other users"), std::string::npos) << error;
  ASSERT_EQ(chmod((home + "/plotfeed/watch").c_str(), 0700), 0);
  EXPECT_TRUE(sender::Journal::Open(f.root, error)) << error;
}

// What may stand in the hot folder under the name an earlier version gave
// its journal: only a regular file of the watcher's own is read, and only
// that is removed.
enum class Planted { kJournal, kFolder, kLink, kFifo, kSecondLink };

struct OldCase {
  const char* name;
  Planted planted;
  const char* note;  // part of what the log says
};

class WatchRecordOldJournal : public testing::TestWithParam<OldCase> {};

TEST_P(WatchRecordOldJournal, OnlyTheWatchersOwnFileIsReadAndRemoved) {
  Folders f;
  const std::string old = f.root + "/" + sender::kOldJournalName;
  const std::string text = "plotfeed-watch 1\nsending 1 2 3 4 5\njob.plt";
  f.Write("outside", text);  // what a link points at
  switch (GetParam().planted) {
    case Planted::kJournal:
      f.Write(sender::kOldJournalName, text);
      break;
    case Planted::kFolder:
      ASSERT_EQ(mkdir(old.c_str(), 0755), 0);
      break;
    case Planted::kLink:
      ASSERT_EQ(symlink((f.root + "/outside").c_str(), old.c_str()), 0);
      break;
    case Planted::kFifo:
      ASSERT_EQ(mkfifo(old.c_str(), 0644), 0);  // an open for reading would wait for a writer
      break;
    case Planted::kSecondLink:
      ASSERT_EQ(link((f.root + "/outside").c_str(), old.c_str()), 0);
      break;
  }
  const sender::OldJournal read = sender::ReadOldJournal(f.from);
  EXPECT_NE(read.note.find(GetParam().note), std::string::npos) << read.note;
  sender::RemoveOldJournal(f.from, read);
  struct stat info {};
  const bool ours = GetParam().planted == Planted::kJournal;
  ASSERT_EQ(read.entry.has_value(), ours);
  if (ours) {
    EXPECT_EQ(read.entry->job.name, "job.plt");
    EXPECT_EQ(lstat(old.c_str(), &info), -1) << "read once, then removed";
  } else {
    EXPECT_EQ(lstat(old.c_str(), &info), 0) << "left as it is";
  }
  EXPECT_EQ(f.Read("outside"), text);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WatchRecordOldJournal,
    testing::Values(OldCase{"Journal", Planted::kJournal, "is read this once and removed"},
                    OldCase{"Folder", Planted::kFolder, "is a folder: it is not a journal of this watcher"},
                    OldCase{"Link", Planted::kLink, "is a symbolic link: it is not a journal"},
                    OldCase{"Fifo", Planted::kFifo, "is a FIFO: it is not a journal"},
                    OldCase{"SecondLink", Planted::kSecondLink, "has other links: it is not a journal"}),
    [](const testing::TestParamInfo<OldCase>& info) { return std::string(info.param.name); });

}  // namespace
