// SPDX-License-Identifier: GPL-3.0-or-later
// A chosen path that is no regular file is refused before anything opens it:
// a FIFO's waiting writer is not released and a terminal is never opened
// (which would raise its modem lines). Through the Send command, the alert
// says why, however long the name.
#include "Files.h"
#include "SendFailure.h"
#include "SimpleApp.h"
#include "file_fixtures.h"
#include "scripted_user.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <pty.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <string>
#include <thread>

using namespace files_test;
using plotfeed::testing::ScriptedUser;

namespace {

using namespace std::chrono_literals;

// A thread blocked in open(O_WRONLY) on a FIFO, as a program that waits for
// its reader. Released by whoever opens the FIFO for reading.
class WaitingWriter {
 public:
  explicit WaitingWriter(std::string path) : path_(std::move(path)) {
    thread_ = std::thread([this] {
      tid_ = pid_t(syscall(SYS_gettid));
      const int fd = ::open(path_.c_str(), O_WRONLY | O_CLOEXEC);
      released_ = true;
      if (fd >= 0) ::close(fd);
    });
    // Blocked in the open before the test goes on (bounded).
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (!Sleeping() && !released_ && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(1ms);
  }
  ~WaitingWriter() {
    const int reader = ::open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    thread_.join();
    if (reader >= 0) ::close(reader);
  }

  bool Sleeping() const {
    if (tid_ == 0) return false;
    std::ifstream stat("/proc/self/task/" + std::to_string(tid_) + "/stat");
    std::string line;
    std::getline(stat, line);
    const auto close = line.rfind(')');
    return close != std::string::npos && close + 2 < line.size() && line[close + 2] == 'S';
  }
  // Whether the writer got past its open, given a moment to do so.
  bool Released() const {
    const auto deadline = std::chrono::steady_clock::now() + 200ms;
    while (!released_ && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(5ms);
    return released_;
  }

 private:
  std::string path_;
  std::atomic<pid_t> tid_{0};
  std::atomic<bool> released_{false};
  std::thread thread_;
};

std::string MakeFifo(const std::string& name) {
  const std::string path = TempPath(name);
  EXPECT_EQ(mkfifo(path.c_str(), 0600), 0) << path;
  return path;
}

OSErr OpenFork(const std::string& path, FSIORefNum* refNum) {
  FSRef ref = RefFor(path);
  HFSUniStr255 dataFork;
  FSGetDataForkName(&dataFork);
  return FSOpenFork(&ref, dataFork.length, dataFork.unicode, fsRdPerm, refNum);
}

TEST(ChosenFile, AFifoIsRefusedAndItsWaitingWriterKeepsWaiting) {
  const std::string fifo = MakeFifo("job.fifo");
  WaitingWriter writer(fifo);
  ASSERT_TRUE(writer.Sleeping()) << "the writer never blocked in its open";
  FSIORefNum refNum = 0;
  EXPECT_EQ(OpenFork(fifo, &refNum), notAFileErr);
  EXPECT_EQ(refNum, 0);
  EXPECT_FALSE(writer.Released()) << "opening the FIFO released its writer";
}

// A pseudo-terminal stands for a serial port here: inotify tells whether
// anything opened it.
TEST(ChosenFile, ATerminalIsRefusedWithoutBeingOpened) {
  int master = -1, slave = -1;
  char name[128] = {};
  ASSERT_EQ(openpty(&master, &slave, name, nullptr, nullptr), 0);
  ::close(slave);
  const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  ASSERT_GE(watch, 0);
  ASSERT_GE(inotify_add_watch(watch, name, IN_OPEN), 0) << name;

  FSIORefNum refNum = 0;
  EXPECT_EQ(OpenFork(name, &refNum), notAFileErr);
  // Our own open of the terminal shows that the watch sees opens at all.
  alignas(inotify_event) char events[4096];
  EXPECT_LT(read(watch, events, sizeof events), 0) << name << " was opened";
  const int check = ::open(name, O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(check, 0);
  EXPECT_GT(read(watch, events, sizeof events), 0) << "inotify does not see opens of " << name;
  ::close(check);
  ::close(watch);
  ::close(master);
}

// Whatever the path, the opened file is the regular file that was checked;
// a link to one is followed as before.
TEST(ChosenFile, ARegularFileAndALinkToOneStillOpen) {
  const std::string file = WriteFile("job.plt", "IN;PU0,0;");
  const std::string link = TempPath("link.plt");
  ASSERT_EQ(symlink(file.c_str(), link.c_str()), 0);
  for (const std::string& path : {file, link}) {
    FSIORefNum refNum = 0;
    ASSERT_EQ(OpenFork(path, &refNum), noErr) << path;
    EXPECT_EQ(FSClose(refNum), noErr);
  }
}

// The whole Send command with a FIFO of a 230-character name: alert 130 keeps
// the reason, and the writer is still waiting.
TEST(ChosenFile, TheSendCommandSaysAFifoIsNoFileWhateverTheLengthOfItsName) {
  const std::string name = std::string(115, 'a') + std::string(115, 'z');
  const std::string fifo = MakeFifo(name);
  WaitingWriter writer(fifo);
  ASSERT_TRUE(writer.Sleeping());

  ScriptedUser user;
  SimpleApp app;
  user.ChooseFile(fifo);
  EXPECT_EQ(app.DoSendCommand(true), notAFileErr);

  ASSERT_EQ(user.alertsShown().size(), 1u);
  const auto& lines = user.alertsShown()[0].lines;
  ASSERT_EQ(lines.size(), 2u);
  const std::string reason = "\xE2\x80\x9D: this is a folder or a device, not a file.";
  ASSERT_GE(lines[1].size(), reason.size());
  EXPECT_EQ(lines[1].substr(lines[1].size() - reason.size()), reason) << lines[1];
  EXPECT_EQ(lines[1].rfind("File \xE2\x80\x9C"
                           "aaaa",
                           0),
            0u)
      << lines[1];
  EXPECT_NE(lines[1].find("\xE2\x80\xA6zzzz"), std::string::npos) << lines[1];
  EXPECT_FALSE(writer.Released());
}

}  // namespace
