// SPDX-License-Identifier: GPL-3.0-or-later
// The File Manager on Linux files: opening the data fork read-only, its
// size, reading it, and the errors a user's file can give.
#include "Files.h"
#include "LaunchServices.h"
#include "file_fixtures.h"
#include "toolbox/testing.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <string>
#include <vector>

using namespace files_test;

namespace {

// Exercises the fork calls against real files in the test's own folder: open, size, position, read
// and close, then file references and display names. The tests get an FSRef from RefFor and open
// it through one helper, which asks for the data fork's name first and defaults to read-only
// permission. Result codes are compared exactly, and several tests also check that a failed call
// leaves no fork open.
OSErr OpenDataFork(const FSRef& ref, FSIORefNum* fork, SInt8 permission = fsRdPerm) {
  HFSUniStr255 name;
  EXPECT_EQ(FSGetDataForkName(&name), noErr);
  return FSOpenFork(&ref, name.length, name.unicode, permission, fork);
}

TEST(Forks, ReadsTheWholeFileAndClosesIt) {
  std::string contents;
  for (int i = 0; i < 1000; ++i) contents.push_back(char(i % 256));
  FSRef ref = RefFor(WriteFile("job.plt", contents));

  FSIORefNum fork = 0;
  ASSERT_EQ(OpenDataFork(ref, &fork), noErr);
  EXPECT_EQ(platform::testing::OpenForkCount(), 1);
  EXPECT_EQ(SetFPos(fork, fsFromStart, 0), noErr);
  SInt32 size = -1;
  EXPECT_EQ(GetEOF(fork, &size), noErr);
  EXPECT_EQ(size, 1000);

  // Ten spare bytes with a known fill make a read beyond the requested count visible at index
  // 1000.
  std::vector<char> buffer(size_t(size) + 10, '\x55');
  // The count goes both ways: bytes wanted on entry, bytes read on return.
  SInt32 count = size;
  EXPECT_EQ(FSRead(fork, &count, buffer.data()), noErr);
  EXPECT_EQ(count, size);
  EXPECT_EQ(std::string(buffer.data(), size_t(count)), contents);
  EXPECT_EQ(buffer[1000], '\x55') << "read past the count";

  EXPECT_EQ(FSClose(fork), noErr);
  EXPECT_EQ(platform::testing::OpenForkCount(), 0);
  // A closed reference number must be refused, not closed a second time.
  EXPECT_EQ(FSClose(fork), rfNumErr);
}

TEST(Forks, ReadingPastTheEndGivesEofWithTheBytesThereWere) {
  FSRef ref = RefFor(WriteFile("short.plt", "abc"));
  FSIORefNum fork = 0;
  ASSERT_EQ(OpenDataFork(ref, &fork), noErr);
  char buffer[10];
  SInt32 count = 10;
  EXPECT_EQ(FSRead(fork, &count, buffer), eofErr);
  EXPECT_EQ(count, 3);
  FSClose(fork);
}

TEST(Forks, EmptyFileHasSizeZeroAndReadsNothing) {
  FSRef ref = RefFor(WriteFile("empty.plt", ""));
  FSIORefNum fork = 0;
  ASSERT_EQ(OpenDataFork(ref, &fork), noErr);
  SInt32 size = -1;
  EXPECT_EQ(GetEOF(fork, &size), noErr);
  EXPECT_EQ(size, 0);
  // Asking for no bytes is no attempt to pass the end, so the result is noErr rather than eofErr,
  // and the null buffer is accepted.
  SInt32 count = 0;
  EXPECT_EQ(FSRead(fork, &count, nullptr), noErr);
  FSClose(fork);
}

// A size cut to 32 bits would send a part of the file as if it were all.
TEST(Forks, FileOfTwoGibibytesOrMoreHasNoSize) {
  struct Case {
    off_t size;
    OSErr result;
    SInt32 eof;
  };
  // INT32_MAX, 2147483647, is the largest size an SInt32 can report. One byte more must give the
  // error and a size of 0.
  const Case cases[] = {
      {off_t(INT32_MAX), noErr, INT32_MAX},
      {off_t(INT32_MAX) + 1, fsDataTooBigErr, 0},
      {off_t(1) << 32, fsDataTooBigErr, 0},  // would be 0 if cut to 32 bits
  };
  for (const Case& c : cases) {
    FSRef ref = RefFor(SparseFile("big-" + std::to_string(c.size), c.size));
    FSIORefNum fork = 0;
    ASSERT_EQ(OpenDataFork(ref, &fork), noErr);
    // Starting at -1 shows that GetEOF itself writes the 0 expected on failure.
    SInt32 eof = -1;
    EXPECT_EQ(GetEOF(fork, &eof), c.result) << c.size;
    EXPECT_EQ(eof, c.eof) << c.size;
    FSClose(fork);
  }
}

TEST(Forks, SetFPosModesAndLimits) {
  FSRef ref = RefFor(WriteFile("pos.plt", "0123456789"));
  FSIORefNum fork = 0;
  ASSERT_EQ(OpenDataFork(ref, &fork), noErr);
  // Each call reads one byte and moves the mark past it, which the relative seek below depends on.
  auto next = [&] {
    char c = 0;
    SInt32 count = 1;
    FSRead(fork, &count, &c);
    return c;
  };
  EXPECT_EQ(SetFPos(fork, fsFromStart, 4), noErr);
  EXPECT_EQ(next(), '4');
  // Reading '4' left the mark at 5, so moving by 2 reaches offset 7.
  EXPECT_EQ(SetFPos(fork, fsFromMark, 2), noErr);
  EXPECT_EQ(next(), '7');
  // The file has 10 bytes, so one before the end is offset 9.
  EXPECT_EQ(SetFPos(fork, fsFromLEOF, -1), noErr);
  EXPECT_EQ(next(), '9');
  EXPECT_EQ(SetFPos(fork, fsFromStart, -1), posErr);
  EXPECT_EQ(SetFPos(fork, 42, 0), paramErr);
  FSClose(fork);
  EXPECT_EQ(SetFPos(fork, fsFromStart, 0), rfNumErr);
}

TEST(Forks, RefusesWhatIsNoReadableFile) {
  std::string dir = TempPath("folder");
  ASSERT_EQ(::mkdir(dir.c_str(), 0755), 0);
  std::string pipe = TempPath("pipe");
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);  // opening it for reading would wait for a writer

  struct Case {
    std::string path;
    OSErr result;
  };
  // References can be made for all these paths, even the missing one; the refusal is expected from
  // the open. A path below a regular file counts as not found.
  const Case cases[] = {
      {TempPath("missing.plt"), fnfErr},
      {dir, notAFileErr},
      {pipe, notAFileErr},
      {"/dev/null", notAFileErr},
      {WriteFile("file.plt", "x") + "/below", fnfErr},
  };
  for (const Case& c : cases) {
    // A value no case expects, so any write to it on failure shows.
    FSIORefNum fork = -7;
    EXPECT_EQ(OpenDataFork(RefFor(c.path), &fork), c.result) << c.path;
    EXPECT_EQ(fork, -7) << "reference number set on failure: " << c.path;
  }
  EXPECT_EQ(platform::testing::OpenForkCount(), 0);
}

TEST(Forks, UnreadableFileIsPermErr) {
  std::string path = WriteFile("secret.plt", "x");
  FSIORefNum fork = 0;
  // Must come after the file is written, since it takes away access; access as root, if dropped,
  // returns at the end of the scope.
  Unreadable unreadable(path);
  EXPECT_EQ(OpenDataFork(RefFor(path), &fork), permErr);
}

TEST(Forks, OpensForReadingOnly) {
  std::string path = WriteFile("keep.plt", "keep");
  FSIORefNum fork = 0;
  EXPECT_EQ(OpenDataFork(RefFor(path), &fork, fsWrPerm), wrPermErr);
  EXPECT_EQ(OpenDataFork(RefFor(path), &fork, fsRdWrPerm), wrPermErr);
  EXPECT_EQ(platform::testing::OpenForkCount(), 0);
}

// Neither an all-zero reference nor one with a single byte filled in came from MakeFileRef, so
// both must give paramErr instead of being taken for a path.
TEST(Forks, RefThatNamesNoFileIsRefused) {
  FSRef zero{};
  FSRef forged{};
  forged.hidden[0] = 'p';
  FSIORefNum fork = 0;
  EXPECT_EQ(OpenDataFork(zero, &fork), paramErr);
  EXPECT_EQ(OpenDataFork(forged, &fork), paramErr);
  // Starts non-null so that the check below proves the failing call cleared it.
  CFStringRef name = CFSTR("left alone");
  EXPECT_EQ(LSCopyDisplayNameForRef(&zero, &name), paramErr);
  EXPECT_EQ(name, nullptr);
}

// The whole structs are compared byte for byte, so "./same.plt" must be reduced to the same path
// before the reference is made.
TEST(FileRefs, SamePathGivesSameRefAndPathStaysBehindIt) {
  std::string path = WriteFile("same.plt", "x");
  FSRef a = RefFor(path);
  FSRef b = RefFor(TempPath("./same.plt"));
  EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0);
  EXPECT_EQ(*platform::files::PathOfRef(&a), path);
}

TEST(DisplayName, IsTheFileNameAsText) {
  struct Case {
    std::string file;
    std::string shown;
  };
  const Case cases[] = {
      {"logo.plt", "logo.plt"},
      {"Schild f\xC3\xBCr T\xC3\xBCr.hpgl", "Schild f\xC3\xBCr T\xC3\xBCr.hpgl"},
      // Anyone who can write into the folder names the file: what is not
      // UTF-8 and what steers a terminal or the text's direction is written
      // out.
      {"bad\xFFname", "bad\\xFFname"},
      {"invoice\xE2\x80\xAE"
       "fdp.plt",
       "invoice\\u202Efdp.plt"},
      {"job\x1B[2J\xC2\x9B"
       "1m.plt",
       "job\\x1B[2J\\u009B1m.plt"},
  };
  for (const Case& c : cases) {
    FSRef ref = RefFor(WriteFile(c.file, "x"));
    CFStringRef name = nullptr;
    ASSERT_EQ(LSCopyDisplayNameForRef(&ref, &name), noErr);
    char text[256] = {};
    ASSERT_TRUE(CFStringGetCString(name, text, sizeof text, kCFStringEncodingUTF8));
    EXPECT_EQ(std::string(text), c.shown);
    CFRelease(name);
  }
}

}  // namespace
