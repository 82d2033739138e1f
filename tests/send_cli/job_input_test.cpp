// SPDX-License-Identifier: GPL-3.0-or-later
// The job is read in chunks; copies of a file start again from its top, and
// each copy's end is a chunk's end (a cutter's zero fill goes after it).
#include "JobInput.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

// Builds jobs on real descriptors and checks how JobInput cuts them into chunks. ChunkSizes calls
// ReadChunk until it returns zero or less, so a read error ends the list just as the end of the
// job does; ends, when given, gets one flag per chunk in step with the sizes. Files come ready
// from FileOf, while the pipe tests make their own descriptors.
std::vector<long> ChunkSizes(send::JobInput& job, size_t chunk, std::vector<bool>* ends = nullptr) {
  std::vector<long> sizes;
  std::vector<unsigned char> buffer(chunk);
  for (;;) {
    bool end = false;
    const long got = job.ReadChunk(buffer.data(), chunk, nullptr, end);
    if (got <= 0) break;
    sizes.push_back(got);
    if (ends) ends->push_back(end);
  }
  return sizes;
}

int FileOf(size_t size) {
  char path[] = "/tmp/plotfeed-job-XXXXXX";
  const int fd = mkstemp(path);
  // The name goes at once, but the open descriptor keeps the file alive until it is closed.
  unlink(path);
  std::vector<char> bytes(size, 'x');
  if (write(fd, bytes.data(), size) != ssize_t(size)) return -1;
  // Writing left the offset at the end; without the rewind the first read would find nothing.
  lseek(fd, 0, SEEK_SET);
  return fd;
}

struct CopiesCase {
  size_t size;
  int copies;
  std::vector<long> chunks;
};

class JobInputCopies : public testing::TestWithParam<CopiesCase> {};

TEST_P(JobInputCopies, EachCopyEndsAChunk) {
  const int fd = FileOf(GetParam().size);
  ASSERT_GE(fd, 0);
  send::JobInput job(fd, GetParam().copies);
  EXPECT_TRUE(job.CanRepeat());
  EXPECT_EQ(job.Total(), GetParam().size * size_t(GetParam().copies));
  EXPECT_EQ(ChunkSizes(job, 256), GetParam().chunks);
  close(fd);
}

// With 300 bytes and two copies, a stream cut without regard to copies would give 256, 256, 88;
// the expected 256, 44, 256, 44 shows the second copy starting a chunk of its own.
INSTANTIATE_TEST_SUITE_P(Cases, JobInputCopies,
                         testing::Values(CopiesCase{300, 1, {256, 44}}, CopiesCase{300, 2, {256, 44, 256, 44}},
                                         CopiesCase{256, 3, {256, 256, 256}}, CopiesCase{10, 2, {10, 10}},
                                         CopiesCase{0, 2, {}}));

// A file watched while it is read: whatever is done to it part-way, the
// reads end with kFileChanged and never hand out a byte it did not have at
// the start, nor more of it than it had.
struct ChangeCase {
  const char* name;
  size_t readFirst;  // bytes read before the change
  std::function<void(int fd, const std::string& path)> change;
};

class JobInputChange : public testing::TestWithParam<ChangeCase> {};

TEST_P(JobInputChange, TheReadsEndWithFileChanged) {
  const std::string path = std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") + "/watched-job";
  const std::string original(20000, 'o');
  {
    const int out = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_EQ(write(out, original.data(), original.size()), ssize_t(original.size()));
    // Dated back, so that a write in the same clock tick still shows.
    const timespec past[2] = {{1000, 0}, {1000, 0}};
    futimens(out, past);
    close(out);
  }
  const int fd = open(path.c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  send::JobInput job(fd, 2);
  unsigned char buffer[256];
  size_t handedOut = 0;
  long got = 0;
  bool changed = false;
  for (int reads = 0; reads < 1000; ++reads) {
    if (!changed && handedOut >= GetParam().readFirst) {
      GetParam().change(fd, path);
      changed = true;
    }
    bool end = false;
    got = job.ReadChunk(buffer, sizeof buffer, nullptr, end);
    if (got <= 0) break;
    for (long i = 0; i < got; ++i) ASSERT_EQ(buffer[i], 'o') << "a byte the file did not have went out";
    handedOut += size_t(got);
  }
  EXPECT_EQ(got, send::JobInput::kFileChanged);
  EXPECT_LT(handedOut, 2 * original.size());
  bool end = false;
  EXPECT_EQ(job.ReadChunk(buffer, sizeof buffer, nullptr, end), send::JobInput::kFileChanged) << "it stays changed";
  close(fd);
  unlink(path.c_str());
}

void Overwrite(const std::string& path, off_t at, size_t count) {
  const int out = open(path.c_str(), O_WRONLY);
  const std::string other(count, 'n');
  if (pwrite(out, other.data(), other.size(), at) != ssize_t(other.size())) ADD_FAILURE() << "cannot rewrite";
  close(out);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, JobInputChange,
    testing::Values(
        ChangeCase{"CutToNothing", 5000, [](int, const std::string& path) { ASSERT_EQ(truncate(path.c_str(), 0), 0); }},
        // Still longer than what was read: the copy ends short of its size.
        ChangeCase{"CutShort", 5000, [](int, const std::string& path) { ASSERT_EQ(truncate(path.c_str(), 12000), 0); }},
        ChangeCase{"Grown", 5000,
                   [](int, const std::string& path) { std::ofstream(path, std::ios::app) << std::string(300, 'g'); }},
        ChangeCase{"GrownAfterTheLastByte", 19968,
                   [](int, const std::string& path) { std::ofstream(path, std::ios::app) << "g"; }},
        // Ahead of the reads, and behind them where only the times show it.
        ChangeCase{"RewrittenAhead", 5000, [](int, const std::string& path) { Overwrite(path, 6000, 14000); }},
        ChangeCase{"RewrittenBehind", 19968, [](int, const std::string& path) { Overwrite(path, 0, 100); }},
        // Between two copies: the second would not be the first.
        ChangeCase{"RewrittenBetweenCopies", 20000, [](int, const std::string& path) { Overwrite(path, 0, 100); }}),
    [](const testing::TestParamInfo<ChangeCase>& info) { return std::string(info.param.name); });

TEST(JobInput, APipeIsReadOnceWhateverTheCopies) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  const std::string data(600, 'y');
  ASSERT_EQ(write(fds[1], data.data(), data.size()), ssize_t(data.size()));
  // A reader sees the end of a pipe only once its write end is closed; left open, the last read
  // would block.
  close(fds[1]);
  send::JobInput job(fds[0], 3);
  EXPECT_FALSE(job.CanRepeat());
  EXPECT_FALSE(job.Total());
  std::vector<bool> ends;
  EXPECT_EQ(ChunkSizes(job, 256, &ends), (std::vector<long>{256, 256, 88}));
  EXPECT_EQ(ends, (std::vector<bool>{false, false, true}));
  close(fds[0]);
}

TEST(JobInput, AReadErrorIsReportedAsErrno) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  send::JobInput job(fds[1]);  // the write end cannot be read
  unsigned char buffer[16];
  bool end = false;
  EXPECT_EQ(job.ReadChunk(buffer, sizeof buffer, nullptr, end), -EBADF);
  close(fds[0]);
  close(fds[1]);
}

}  // namespace
