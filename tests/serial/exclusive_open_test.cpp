// SPDX-License-Identifier: GPL-3.0-or-later
// A serial port is ours alone while the connection has it open: a port that
// another program holds refuses the open without anything flushed, changed or
// sent, and a program that comes while we send is refused in turn.
#include "child_run.h"
#include "CSerialMacOSX.h"
#include "SerialTesting.h"
#include "emulated_serial.h"
#include "port_fixture.h"
#include "serial_test_util.h"
#include "testbed.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using serial_test::DeviceSettings;
using support::EmulatedSerialPort;
using support::SerialPortKind;

bool SameSettings(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag && a.c_lflag == b.c_lflag &&
         std::equal(std::begin(a.c_cc), std::end(a.c_cc), std::begin(b.c_cc));
}

// How many descriptors of this process are open on the pty behind the port.
// (Counting, not the lowest free number: umockdev's thread opens and closes
// descriptors of its own meanwhile.)
int DescriptorsOnThePort(const EmulatedSerialPort& port) {
  return static_cast<int>(serial_test::DescriptorsOnThePort(port).size());
}

// Whether the port's tty is marked for exclusive use (TIOCEXCL), asked on a
// descriptor this process has open on it (the connection's), or on a new one
// when there is none: a new open would be refused while the mark is set.
std::optional<bool> MarkedExclusive(const EmulatedSerialPort& port) {
  int exclusive = 0;
  for (const int fd : serial_test::DescriptorsOnThePort(port)) {
    if (ioctl(fd, TIOCGEXCL, &exclusive) == 0) return exclusive != 0;
  }
  const int fd = open(port.devnode().c_str(), O_RDWR | O_NONBLOCK | O_NOCTTY);
  if (fd == -1) return std::nullopt;
  const bool asked = ioctl(fd, TIOCGEXCL, &exclusive) == 0;
  close(fd);
  if (!asked) return std::nullopt;
  return exclusive != 0;
}

// The exit status of a child, or -1 when it did not exit (killed after 10 s).
int ExitStatus(pid_t child) {
  if (child < 0) return -1;
  const std::optional<int> status = support::WaitForChild(child, 10s);
  return status && WIFEXITED(*status) ? WEXITSTATUS(*status) : -1;
}

// The errno with which another process that is not root fails to open
// `path` (the pty behind the emulated node, reached without the emulation), 0
// when it opens. Run as root, the child drops to nobody first; run as an
// ordinary user, it is not root already. The child makes raw system calls
// only: it is a copy of a process with threads.
int OpenAsAnotherUser(const std::string& path) {
  const bool root = geteuid() == 0;
  const pid_t child = fork();
  if (child == 0) {
    if (root && (syscall(SYS_setresgid, 65534, 65534, 65534) != 0 || syscall(SYS_setresuid, 65534, 65534, 65534) != 0))
      _exit(255);
    const long fd = syscall(SYS_openat, AT_FDCWD, path.c_str(), O_RDWR | O_NONBLOCK | O_NOCTTY);
    _exit(fd >= 0 ? 0 : int(errno));
  }
  return ExitStatus(child);
}

class ExclusiveOpen : public serial_test::PortFixture {};

// --- Another program holds the port ---

// What holds the port while the connection tries to open it, and lets go.
class Holder {
 public:
  virtual ~Holder() = default;
  // Takes the port, sets it to 1200 bit/s with XON/XOFF and queues `bytes`.
  virtual bool Take(const SerialPortNameRecord& record, const std::vector<unsigned char>& bytes) = 0;
  virtual void Release() = 0;
};

// Another Plotfeed: a connection of its own, halfway through a job.
class ConnectionHolder final : public Holder {
 public:
  bool Take(const SerialPortNameRecord& record, const std::vector<unsigned char>& bytes) override {
    settings_ = serial_test::Settings(2, 9, 4, 1, 1);
    serial_.emplace(&settings_, &record);
    if (serial_->OpenSerialComm() != noErr) return false;
    unsigned long count = bytes.size();
    return serial_->WriteBytes(bytes.data(), &count) == noErr && count == bytes.size();
  }
  void Release() override {
    if (serial_) serial_->CloseSerialComm();
  }

 private:
  SerialPortInfoRecord settings_{};
  std::optional<CSerialMacOSX> serial_;
};

// A program that opens the port itself and marks it in one of the two ways a
// terminal program does: an advisory lock, or the kernel's exclusive mode.
class RawHolder final : public Holder {
 public:
  explicit RawHolder(bool lock) : lock_(lock) {}
  bool Take(const SerialPortNameRecord& record, const std::vector<unsigned char>& bytes) override {
    fd_ = open(record.calloutPath, O_RDWR | O_NONBLOCK | O_NOCTTY);
    if (fd_ == -1) return false;
    if (lock_ ? flock(fd_, LOCK_EX | LOCK_NB) != 0 : ioctl(fd_, TIOCEXCL) != 0) return false;
    termios t{};
    if (tcgetattr(fd_, &t) != 0) return false;
    cfmakeraw(&t);
    cfsetspeed(&t, B1200);
    t.c_iflag |= IXON | IXOFF;
    if (tcsetattr(fd_, TCSANOW, &t) != 0) return false;
    return write(fd_, bytes.data(), bytes.size()) == ssize_t(bytes.size());
  }
  void Release() override {
    if (fd_ == -1) return;
    if (!lock_) ioctl(fd_, TIOCNXCL);
    close(fd_);
    fd_ = -1;
  }

 private:
  bool lock_;
  int fd_ = -1;
};

struct HolderRow {
  const char* name;
  std::unique_ptr<Holder> (*make)();
  friend void PrintTo(const HolderRow& row, std::ostream* out) { *out << row.name; }
};

class HeldPort : public ExclusiveOpen, public testing::WithParamInterface<HolderRow> {};

TEST_P(HeldPort, RefusesTheOpenAndLeavesTheHoldersJobAlone) {
  const std::vector<unsigned char> job = {'I', 'N', ';', 'P', 'U', '1', '0', ',', '1', '0', ';'};
  std::unique_ptr<Holder> holder = GetParam().make();
  ASSERT_TRUE(holder->Take(record_, job));
  const termios held = DeviceSettings(*port_);
  const int open_before = DescriptorsOnThePort(*port_);
  ASSERT_GE(open_before, 1);

  const SerialPortInfoRecord settings = serial_test::StartSettings();
  CSerialMacOSX serial(&settings, &record_);
  EXPECT_EQ(serial.OpenSerialComm(), EBUSY);

  // Nothing of ours stays open, nothing was changed or flushed, and our
  // refused connection acts closed.
  EXPECT_EQ(DescriptorsOnThePort(*port_), open_before);
  EXPECT_TRUE(SameSettings(DeviceSettings(*port_), held)) << "the holder's settings were changed";
  unsigned long count = 1;
  EXPECT_EQ(serial.WriteBytes("x", &count), fnOpnErr);
  EXPECT_EQ(serial.CloseSerialComm(), noErr);
  EXPECT_EQ(port_->Receive(job.size() + 1, 500ms), job) << "the holder's queued job did not arrive as it was";

  // Once the holder has let go, the port is ours.
  holder->Release();
  CSerialMacOSX next(&settings, &record_);
  EXPECT_EQ(next.OpenSerialComm(), noErr);
  EXPECT_EQ(next.CloseSerialComm(), noErr);
}

INSTANTIATE_TEST_SUITE_P(
    Holders, HeldPort,
    testing::Values(HolderRow{"AnotherConnection", [] { return std::unique_ptr<Holder>(new ConnectionHolder); }},
                    HolderRow{"AdvisoryLock", [] { return std::unique_ptr<Holder>(new RawHolder(true)); }},
                    HolderRow{"ExclusiveMode", [] { return std::unique_ptr<Holder>(new RawHolder(false)); }}),
    [](const auto& info) { return std::string(info.param.name); });

// --- We hold the port ---

// Root opens a port in exclusive mode all the same, so the exclusive mode is
// shown to a process that is not root: refused while we have the port, let
// in once it was given back.
TEST_F(ExclusiveOpen, AnotherUsersOpenIsRefusedUntilTheClose) {
  char pty[64];
  ASSERT_EQ(ptsname_r(port_->master(), pty, sizeof pty), 0);
  ASSERT_EQ(chmod(pty, 0666), 0);  // so that only the exclusive mode can refuse
  ASSERT_EQ(OpenAsAnotherUser(pty), 0) << "a free port must open";

  const SerialPortInfoRecord settings = serial_test::StartSettings();
  CSerialMacOSX serial(&settings, &record_);
  ASSERT_EQ(serial.OpenSerialComm(), noErr);
  EXPECT_EQ(MarkedExclusive(*port_), std::optional<bool>(true));
  EXPECT_EQ(OpenAsAnotherUser(pty), EBUSY);

  ASSERT_EQ(serial.CloseSerialComm(), noErr);
  EXPECT_EQ(MarkedExclusive(*port_), std::optional<bool>(false));
  EXPECT_EQ(OpenAsAnotherUser(pty), 0);
}

// A second Plotfeed, as a process of its own, is refused while the first has
// the port; the lock covers root, whom the exclusive mode lets through.
TEST_F(ExclusiveOpen, ASecondProcessIsRefusedWhileWeSend) {
  const SerialPortInfoRecord settings = serial_test::StartSettings();
  CSerialMacOSX serial(&settings, &record_);
  ASSERT_EQ(serial.OpenSerialComm(), noErr);
  const termios ours = DeviceSettings(*port_);

  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    CSerialMacOSX second(&settings, &record_);
    const SInt32 opened = second.OpenSerialComm();
    second.CloseSerialComm();
    _exit(opened == EBUSY ? 0 : 1);
  }
  EXPECT_EQ(ExitStatus(child), 0) << "the second process was not refused";
  EXPECT_TRUE(SameSettings(DeviceSettings(*port_), ours));
  EXPECT_EQ(serial.CloseSerialComm(), noErr);
}

}  // namespace
