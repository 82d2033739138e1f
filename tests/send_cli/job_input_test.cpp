// SPDX-License-Identifier: GPL-3.0-or-later
// The job is read in chunks; copies of a file start again from its top, and
// each copy's end is a chunk's end (a cutter's zero fill goes after it).
#include "JobInput.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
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
