// SPDX-License-Identifier: GPL-3.0-or-later
// Choosing and reading the file, and the Send command around a transfer, on
// the headless screen with a scripted user and real files.
#include "Files.h"
#include "IOReturn.h"
#include "MacMemory.h"
#include "SendFailure.h"
#include "SimpleApp.h"
#include "emulated_usb.h"
#include "file_fixtures.h"
#include "toolbox/file_refs.h"
#include "toolbox/testing.h"
#include "scripted_user.h"

#include <gtest/gtest.h>

#include <string>

using namespace files_test;
using plotfeed::testing::ScriptedUser;

namespace {

// A value no job leaves behind: while it stays, no job was called.
constexpr SInt32 kNoJobRan = 0x5EED;

// Every round appends the values 0 to 255 in order, so EveryByteValue(3) gives 768 bytes with
// zeros in the middle and values above 127. A read that stopped at a zero byte or translated line
// ends would fail the comparison.
std::string EveryByteValue(int rounds) {
  std::string bytes;
  for (int r = 0; r < rounds; ++r)
    for (int b = 0; b < 256; ++b) bytes.push_back(char(b));
  return bytes;
}

// The length comes from the handle and not from a terminator, so zero bytes survive and an empty
// block gives an empty string. The handle is dereferenced, so it must not be null.
std::string HandleBytes(Handle h) { return std::string(*h, size_t(GetHandleSize(h))); }

TEST(ReadFile, LoadsTheWholeFileIntoABlockOfItsSize) {
  struct Case {
    const char* name;
    std::string contents;
  };
  const Case cases[] = {
      {"empty.plt", ""},  // a zero-length block, not a null handle
      {"one.plt", "x"},
      {"bytes.plt", EveryByteValue(3)},
  };
  for (const Case& c : cases) {
    ScriptedUser user;
    SimpleApp app;
    FSRef ref = RefFor(WriteFile(c.name, c.contents));
    Handle data = nullptr;
    ASSERT_EQ(app.DoReadFile(&ref, &data), noErr) << c.name;
    // This has to stop the test, because the lines below dereference the handle. The empty file
    // must pass it too: its block has size 0 but still exists.
    ASSERT_NE(data, nullptr) << c.name;
    EXPECT_EQ(GetHandleSize(data), Size(c.contents.size()));
    EXPECT_EQ(HandleBytes(data), c.contents);
    EXPECT_EQ(platform::testing::OpenForkCount(), 0) << "fork left open";
    DisposeHandle(data);
  }
}

// Nothing is allocated for a file that cannot be read whole, and the fork
// never stays open.
TEST(ReadFile, FailureLeavesNoBlockAndNoOpenFork) {
  ScriptedUser user;
  SimpleApp app;
  std::string folder = TempPath("folder");
  ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
  struct Case {
    std::string path;
    OSErr result;
  };
  // The first size is 2147483648 bytes, one more than a signed 32-bit number can hold. The second
  // is 4294967301 bytes, whose low 32 bits are just 5, so a check made after narrowing would let
  // it through.
  const Case cases[] = {
      {SparseFile("huge.plt", off_t(1) << 31), fsDataTooBigErr},
      {SparseFile("wraps.plt", (off_t(1) << 32) + 5), fsDataTooBigErr},  // 5 bytes if cut to 32 bits
      {TempPath("missing.plt"), fnfErr},
      {folder, notAFileErr},
  };
  for (const Case& c : cases) {
    // The count is taken inside the loop, after the user and the application exist, so only what
    // DoReadFile itself leaves behind can change it.
    long handles = platform::testing::LiveHandleCount();
    FSRef ref = RefFor(c.path);
    Handle data = nullptr;
    EXPECT_EQ(app.DoReadFile(&ref, &data), c.result) << c.path;
    EXPECT_EQ(data, nullptr);
    EXPECT_EQ(platform::testing::LiveHandleCount(), handles) << c.path;
    EXPECT_EQ(platform::testing::OpenForkCount(), 0) << c.path;
  }
}

TEST(ReadFile, UnreadableFileIsRefusedBeforeAnyAllocation) {
  ScriptedUser user;
  SimpleApp app;
  std::string path = WriteFile("secret.plt", "data");
  long handles = platform::testing::LiveHandleCount();
  FSRef ref = RefFor(path);
  Handle data = nullptr;
  {
    // The reference is made before this, and the object lives only for the one call that must meet
    // the refusal.
    Unreadable unreadable(path);
    EXPECT_EQ(app.DoReadFile(&ref, &data), permErr);
  }
  EXPECT_EQ(data, nullptr);
  EXPECT_EQ(platform::testing::LiveHandleCount(), handles);
}

TEST(ReadFile, NoMemoryForTheBlockClosesTheFork) {
  ScriptedUser user;
  SimpleApp app;
  FSRef ref = RefFor(WriteFile("job.plt", "data"));
  // Set only after the fixture file and its reference are made, so the first allocation to come is
  // one that DoReadFile asks for. It is set back to 0 right after the call, before anything else
  // allocates.
  platform::testing::FailNthAllocation(1);
  Handle data = nullptr;
  EXPECT_EQ(app.DoReadFile(&ref, &data), memFullErr);
  platform::testing::FailNthAllocation(0);
  EXPECT_EQ(data, nullptr);
  EXPECT_EQ(platform::testing::OpenForkCount(), 0);
}

// One file; the preview beside the list shows a job's drawing.
TEST(ChooseFile, AsksForOneFileWithTheJobPreviewAndGivesItsRef) {
  ScriptedUser user;
  SimpleApp app;
  std::string path = WriteFile("job.plt", "x");
  user.ChooseFile(path);
  FSRef ref{};
  ASSERT_EQ(app.DoChooseFile(&ref), noErr);
  const std::string* chosen = platform::files::PathOfRef(&ref);
  ASSERT_NE(chosen, nullptr);
  EXPECT_EQ(*chosen, path);
  ASSERT_EQ(user.choosersShown(), 1u);
  const auto& options = user.screen().choosersShown()[0];
  EXPECT_FALSE(options.allowMultiple);
  EXPECT_TRUE(options.allowPreviews);
  EXPECT_TRUE(bool(options.preview));
}

TEST(ChooseFile, CancelIsUserCanceledErr) {
  ScriptedUser user;
  SimpleApp app;
  user.CancelChooser();
  FSRef ref{};
  EXPECT_EQ(app.DoChooseFile(&ref), userCanceledErr);
}

TEST(SendCommand, CancelledChooserEndsSilentlyWithNothingOpened) {
  for (Boolean viaSerial : {true, false}) {
    ScriptedUser user;
    SimpleApp app;
    app.lastTransferStatus = kNoJobRan;
    // Attempts are counted here, not open forks: a fork that was opened and closed again would
    // leave the open count at 0 but would still raise this one.
    int opens = platform::testing::ForkOpenAttempts();
    size_t alerts = user.alertsShown().size();  // the screen outlives each user
    user.CancelChooser();
    EXPECT_EQ(app.DoSendCommand(viaSerial), userCanceledErr);
    EXPECT_EQ(user.alertsShown().size(), alerts);
    EXPECT_EQ(platform::testing::ForkOpenAttempts(), opens);
    EXPECT_EQ(app.lastTransferStatus, kNoJobRan);
  }
}

// The command ends before any transfer starts, and says why.
TEST(SendCommand, FileThatCannotBeReadEndsWithTheAlert) {
  struct Case {
    std::string name;
    bool unreadable;
    OSErr result;
    std::string line;
  };
  const Case cases[] = {
      {"huge.plt", false, fsDataTooBigErr,
       "File \xE2\x80\x9Chuge.plt\xE2\x80\x9D: the file is 2 GB or larger, more than Plotfeed can send."},
      // the file's own words: the permission hint is about ports and cutters
      {"secret.plt", true, permErr, "File \xE2\x80\x9Csecret.plt\xE2\x80\x9D: permission denied."},
  };
  for (const Case& c : cases) {
    ScriptedUser user;
    SimpleApp app;
    app.lastTransferStatus = kNoJobRan;
    // The permission case needs only a small file. The size case gets 3 * 2^30 = 3221225472 bytes,
    // which is past the 2 GB limit.
    std::string path = c.unreadable ? WriteFile(c.name, "data") : SparseFile(c.name, off_t(3) << 30);
    long handles = platform::testing::LiveHandleCount();
    size_t alerts = user.alertsShown().size();  // the screen outlives each user
    user.ChooseFile(path);
    OSErr result;
    {
      // The optional makes the scoped object conditional: it is filled only for the permission
      // case and ends with this block, after the command has returned and before the checks.
      std::optional<Unreadable> unreadable;
      if (c.unreadable) unreadable.emplace(path);
      result = app.DoSendCommand(true);
    }
    EXPECT_EQ(result, c.result) << c.name;
    EXPECT_EQ(app.lastTransferStatus, kNoJobRan) << "a transfer was started for " << c.name;
    EXPECT_EQ(platform::testing::LiveHandleCount(), handles) << c.name;
    EXPECT_EQ(platform::testing::OpenForkCount(), 0) << c.name;
    // One alert more than before, neither none nor two. It must hold before back() is used below.
    ASSERT_EQ(user.alertsShown().size(), alerts + 1) << c.name;
    const auto& alert = user.alertsShown().back();
    ASSERT_EQ(alert.lines.size(), 2u);
    EXPECT_EQ(alert.lines[0], "The file could not be sent.");
    EXPECT_EQ(alert.lines[1], c.line);
  }
}

}  // namespace
