// SPDX-License-Identifier: GPL-3.0-or-later
// The history file: where it is, appends, the trim to its limit, and two
// programs appending at once.
#include "HistoryFile.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

using history::AppendRecord;
using history::HistoryLimits;
using history::JobRecord;
using history::ReadHistory;

std::string Folder() { return std::string(std::getenv("TMPDIR")) + "/state"; }

JobRecord Job(const std::string& file, std::uint64_t size = 100) {
  return JobRecord{"2027-01-04T09:31:42+00:00",
                   "plotfeed-send",
                   file,
                   "/jobs/" + file,
                   size,
                   "serial port ttyUSB0",
                   "sent",
                   size,
                   1.5,
                   ""};
}

std::string FileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

struct PathCase {
  const char* what;
  const char* stateHome;  // null: unset
  const char* home;
  std::string expected;
};

TEST(HistoryPath, FollowsXdgStateHomeWithTheHomeFoldersDefault) {
  const PathCase cases[] = {
      {"Set", "/x/state", "/home/ann", "/x/state/plotfeed/history.jsonl"},
      {"Unset", nullptr, "/home/ann", "/home/ann/.local/state/plotfeed/history.jsonl"},
      {"Empty", "", "/home/ann", "/home/ann/.local/state/plotfeed/history.jsonl"},
      {"Relative", "state", "/home/ann", "/home/ann/.local/state/plotfeed/history.jsonl"},
  };
  for (const PathCase& c : cases) {
    if (c.stateHome)
      setenv("XDG_STATE_HOME", c.stateHome, 1);
    else
      unsetenv("XDG_STATE_HOME");
    setenv("HOME", c.home, 1);
    EXPECT_EQ(history::DefaultHistoryPath(), c.expected) << c.what;
  }
}

TEST(HistoryFile, AppendsRecordsInOrderInAFolderOnlyTheUserReads) {
  const std::string path = Folder() + "/deeper/plotfeed/history.jsonl";
  EXPECT_TRUE(ReadHistory(path).empty());
  std::string error;
  ASSERT_TRUE(AppendRecord(path, Job("a.plt"), error)) << error;
  ASSERT_TRUE(AppendRecord(path, Job("b.plt"), error)) << error;
  const auto records = ReadHistory(path);
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].file, "a.plt");
  EXPECT_EQ(records[1].file, "b.plt");
  struct stat info {};
  ASSERT_EQ(stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  ASSERT_EQ(stat((Folder() + "/deeper/plotfeed").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
}

TEST(HistoryFile, ARecordAfterALineACrashCutIsStillRead) {
  const std::string path = Folder() + "/history.jsonl";
  std::filesystem::create_directories(Folder());
  std::string error;
  ASSERT_TRUE(AppendRecord(path, Job("first.plt"), error)) << error;
  {
    std::ofstream cut(path, std::ios::app | std::ios::binary);
    cut << R"({"time":"2027-01-04T09:31:43+00:00","program":"plotfeed","file":"cu)";
  }
  ASSERT_TRUE(AppendRecord(path, Job("after.plt"), error)) << error;
  const auto records = ReadHistory(path);
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].file, "first.plt");
  EXPECT_EQ(records[1].file, "after.plt");
}

TEST(HistoryFile, AFolderThatCannotBeMadeIsAnErrorNotACrash) {
  std::filesystem::create_directories(Folder());
  std::ofstream(Folder() + "/plain") << "x";
  std::string error;
  EXPECT_FALSE(AppendRecord(Folder() + "/plain/history.jsonl", Job("a.plt"), error));
  EXPECT_NE(error.find("plain"), std::string::npos) << error;
  EXPECT_FALSE(AppendRecord("", Job("a.plt"), error));
  EXPECT_FALSE(error.empty());
}

// Past the limit the oldest records go: the file stays within the limit,
// the newest records are all there, whole and in order.
TEST(HistoryFile, PastItsLimitTheOldestRecordsGo) {
  const std::string path = Folder() + "/history.jsonl";
  const HistoryLimits limits{4096};
  std::string error;
  for (int i = 0; i < 200; ++i) {
    ASSERT_TRUE(AppendRecord(path, Job("job-" + std::to_string(i) + ".plt", std::uint64_t(i)), error, limits)) << error;
    ASSERT_LE(std::filesystem::file_size(path), limits.maxBytes) << "after record " << i;
  }
  const auto records = ReadHistory(path);
  ASSERT_GT(records.size(), 10u);
  EXPECT_EQ(records.back().file, "job-199.plt");
  for (std::size_t i = 1; i < records.size(); ++i) EXPECT_EQ(records[i].size, records[i - 1].size + 1);
  // Every line is a record: the cut fell between two.
  const std::string text = FileText(path);
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), long(records.size()));
  EXPECT_FALSE(std::filesystem::exists(path + ".XXXXXX"));
}

// Two programs, each appending many records as fast as it can. Without a
// trim every record of both is there, whole; with one (a small limit) none
// is torn, each program's records keep their order, and each one's last is
// there.
void AppendMany(const std::string& path, const std::string& writer, int count, const HistoryLimits& limits) {
  for (int i = 0; i < count; ++i) {
    JobRecord record = Job(writer + "-" + std::to_string(i) + ".plt", std::uint64_t(i));
    // A long field, so that a record is written in more than one piece if
    // it is not written in one go.
    record.reason = std::string(300, writer[0]);
    std::string error;
    if (!AppendRecord(path, record, error, limits)) _exit(1);
  }
  _exit(0);
}

struct RaceCase {
  const char* what;
  std::uint64_t limit;
  int perWriter;
  bool trims;
};

TEST(HistoryFile, TwoProgramsAppendingAtOnceLoseAndTearNothing) {
  const RaceCase cases[] = {{"NoTrim", 64ull * 1024 * 1024, 2000, false}, {"Trimming", 64 * 1024, 2000, true}};
  for (const RaceCase& c : cases) {
    const std::string path = Folder() + "/" + c.what + "/history.jsonl";
    const HistoryLimits limits{c.limit};
    std::vector<pid_t> children;
    for (const char* writer : {"a", "b"}) {
      const pid_t child = fork();
      ASSERT_GE(child, 0);
      if (child == 0) AppendMany(path, writer, c.perWriter, limits);
      children.push_back(child);
    }
    for (pid_t child : children) {
      int status = 0;
      ASSERT_EQ(waitpid(child, &status, 0), child);
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << c.what;
    }

    const std::string text = FileText(path);
    const auto records = ReadHistory(path);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), long(records.size())) << c.what << ": a line is no record";
    std::map<char, std::vector<std::uint64_t>> seen;
    for (const JobRecord& record : records) {
      const char writer = record.file[0];
      EXPECT_EQ(record.reason, std::string(300, writer)) << c.what;
      seen[writer].push_back(record.size);
    }
    // Each program's records that are kept follow on one another.
    for (const auto& [writer, sizes] : seen) {
      for (std::size_t i = 1; i < sizes.size(); ++i)
        ASSERT_EQ(sizes[i], sizes[i - 1] + 1) << c.what << ": a record of " << writer << " went missing";
    }
    if (!c.trims) {
      for (const char writer : {'a', 'b'}) {
        EXPECT_EQ(seen[writer].size(), std::size_t(c.perWriter)) << c.what << ": records of " << writer;
        EXPECT_EQ(seen[writer].front(), 0u) << c.what;
      }
    } else {
      // The newest record is the last of the program that ended last.
      ASSERT_FALSE(records.empty());
      EXPECT_EQ(records.back().size, std::uint64_t(c.perWriter - 1)) << c.what;
    }
    EXPECT_LE(text.size(), c.limit) << c.what;
  }
}

}  // namespace
