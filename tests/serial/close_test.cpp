// SPDX-License-Identifier: GPL-3.0-or-later
// Opening and closing the serial connection: failed opens, the drain and its
// time-out, the pause, and the restore of the device's settings.
#include "CSerialMacOSX.h"
#include "IOReturn.h"
#include "SerialTesting.h"
#include "Sound.h"
#include "emulated_serial.h"
#include "port_fixture.h"
#include "line_rate.h"
#include "serial_test_util.h"
#include "testbed.h"
#include "screen/headless/headless_screen.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

namespace {

// The close as the window program has it: the alert sound is the screen's
// (the pause, a plain sleep, the tests set to nothing).
const SerialCloseBehaviour kWindowsClose = {nullptr, &SysBeep};

using namespace std::chrono_literals;
using serial_test::DeviceSettings;
using serial_test::SetDeviceSettings;
using support::EmulatedSerialPort;
using support::SerialPortKind;

std::atomic<int> sDrainCalls{0};

int CountingDrain(int fd) {
  ++sDrainCalls;
  return tcdrain(fd);
}

int FailingDrain(int) {
  ++sDrainCalls;
  errno = EIO;
  return -1;
}

// Output that never leaves the line: waits 10 s, unless a signal interrupts
// it, and then fails with EINTR as tcdrain does.
int StuckDrain(int) {
  ++sDrainCalls;
  timespec left{10, 0};
  if (nanosleep(&left, &left) != 0) return -1;
  return 0;
}

bool SameSettings(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag && a.c_lflag == b.c_lflag &&
         std::equal(std::begin(a.c_cc), std::end(a.c_cc), std::begin(b.c_cc)) && cfgetospeed(&a) == cfgetospeed(&b) &&
         cfgetispeed(&a) == cfgetispeed(&b);
}

bool AlarmBlocked() {
  sigset_t mask;
  pthread_sigmask(SIG_SETMASK, nullptr, &mask);
  return sigismember(&mask, SIGALRM) == 1;
}

void SetAlarmBlocked(bool blocked) {
  sigset_t alarm;
  sigemptyset(&alarm);
  sigaddset(&alarm, SIGALRM);
  pthread_sigmask(blocked ? SIG_BLOCK : SIG_UNBLOCK, &alarm, nullptr);
}

bool AlarmHandlerIsDefault() {
  struct sigaction action {};
  sigaction(SIGALRM, nullptr, &action);
  return action.sa_handler == SIG_DFL;
}

class SerialClose : public serial_test::PortFixture {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(PortFixture::SetUp());
    serial_testing::SetDrainProc(&CountingDrain);
    // Settings nobody would choose, to see them come back: 1200 bit/s, odd
    // parity, two stop bits, a cooked line.
    termios t = DeviceSettings(*port_);
    cfsetspeed(&t, B1200);
    t.c_cflag |= PARODD | CSTOPB;
    t.c_cflag &= ~CRTSCTS;
    t.c_iflag |= ICRNL | IXON;
    t.c_oflag |= OPOST | ONLCR;
    t.c_lflag |= ICANON | ECHO | ISIG;
    t.c_cc[VINTR] = 3;
    t.c_cc[VSTOP] = 19;
    ASSERT_TRUE(SetDeviceSettings(*port_, t));
    before_ = DeviceSettings(*port_);
  }

  // The device's slave end is open while some descriptor holds it: its
  // master then does not report a hang-up.
  bool DeviceOpen() const {
    pollfd master{port_->master(), POLLIN, 0};
    poll(&master, 1, 0);
    return !(master.revents & POLLHUP);
  }

  termios before_{};
};

// --- The three ends of the drain ---

struct DrainRow {
  const char* name;
  serial_testing::DrainProc drain;
  SInt32 result;
  int beeps;
  friend void PrintTo(const DrainRow& row, std::ostream* out) { *out << row.name; }
};

class DrainOutcome : public SerialClose, public testing::WithParamInterface<DrainRow> {};

TEST_P(DrainOutcome, RestoresTheSettingsAndCloses) {
  serial_testing::SetDrainProc(GetParam().drain);
  serial_testing::SetCloseTimings(200ms, 0ms);
  // 28800 bit/s has no B constant: the restore must bring back 1200.
  const SerialPortInfoRecord settings = serial_test::Settings(2, 16, 4, 1, 1);
  CSerialMacOSX serial(&settings, &record_, &kWindowsClose);
  ASSERT_EQ(serial.OpenSerialComm(), noErr);
  EXPECT_TRUE(DeviceOpen());
  const unsigned char bytes[] = {'P', 'A', ';'};
  unsigned long count = sizeof(bytes);
  ASSERT_EQ(serial.WriteBytes(bytes, &count), noErr);
  const bool alarm_blocked = AlarmBlocked();

  EXPECT_EQ(serial.CloseSerialComm(), GetParam().result);

  EXPECT_EQ(sDrainCalls, 1);
  EXPECT_EQ(platform::screen::headless::Get().beeps().size(), size_t(GetParam().beeps))
      << "the alert sounds once on a time-out";
  EXPECT_TRUE(SameSettings(DeviceSettings(*port_), before_));
  const auto rate = support::ReadLineRate(port_->master());
  ASSERT_TRUE(rate.has_value());
  EXPECT_EQ(rate->output, 1200u);
  EXPECT_FALSE(DeviceOpen());
  EXPECT_EQ(serial.WriteBytes(bytes, &count), fnOpnErr);
  EXPECT_TRUE(AlarmHandlerIsDefault());
  EXPECT_EQ(AlarmBlocked(), alarm_blocked);
}

INSTANTIATE_TEST_SUITE_P(Drains, DrainOutcome,
                         testing::Values(DrainRow{"Drained", &CountingDrain, noErr, 0},
                                         DrainRow{"DrainFails", &FailingDrain, EIO, 0},
                                         DrainRow{"TimesOut", &StuckDrain, kIOReturnTimeout, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// The program may keep SIGALRM blocked outside the drain; the drain must
// still be cut short, and the mask be as it was afterwards.
TEST_F(SerialClose, TimesOutWhileSigalrmIsBlocked) {
  serial_testing::SetDrainProc(&StuckDrain);
  serial_testing::SetCloseTimings(200ms, 0ms);
  const SerialPortInfoRecord settings = serial_test::StartSettings();
  CSerialMacOSX serial(&settings, &record_, &kWindowsClose);
  ASSERT_EQ(serial.OpenSerialComm(), noErr);
  SetAlarmBlocked(true);
  EXPECT_EQ(serial.CloseSerialComm(), kIOReturnTimeout);
  EXPECT_TRUE(AlarmBlocked());
  SetAlarmBlocked(false);
  EXPECT_TRUE(AlarmHandlerIsDefault());
}

// Only the thread that armed the alarm may take it: here the close runs on a
// second thread while the main thread, which does not block SIGALRM, waits.
TEST_F(SerialClose, TimesOutOnTheThreadThatCloses) {
  serial_testing::SetDrainProc(&StuckDrain);
  serial_testing::SetCloseTimings(200ms, 0ms);
  ASSERT_FALSE(AlarmBlocked());
  const SerialPortInfoRecord settings = serial_test::StartSettings();
  CSerialMacOSX serial(&settings, &record_, &kWindowsClose);
  ASSERT_EQ(serial.OpenSerialComm(), noErr);
  std::atomic<SInt32> result{1};
  std::atomic<bool> done{false};
  std::thread closer([&] {
    result = serial.CloseSerialComm();
    done = true;
  });
  // Wait in a way a stray SIGALRM here would interrupt and show.
  const auto deadline = std::chrono::steady_clock::now() + 15s;
  while (!done && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(10ms);
  closer.join();
  EXPECT_EQ(result.load(), kIOReturnTimeout);
  EXPECT_FALSE(DeviceOpen());
}

// A driver may refuse a rate it cannot make: the open fails with its errno
// and leaves the port open, and the close still restores and closes it.
TEST_F(SerialClose, RefusedRateLeavesThePortForTheClose) {
  port_->FailIoctl(support::SetLineRateRequest(), EINVAL);
  const SerialPortInfoRecord settings = serial_test::Settings(1, 14, 4, 1, 1);  // 14400: set through termios2
  CSerialMacOSX serial(&settings, &record_, &kWindowsClose);
  EXPECT_EQ(serial.OpenSerialComm(), EINVAL);
  EXPECT_TRUE(DeviceOpen());
  EXPECT_EQ(serial.CloseSerialComm(), noErr);
  EXPECT_EQ(sDrainCalls, 1);
  EXPECT_FALSE(DeviceOpen());
  EXPECT_TRUE(SameSettings(DeviceSettings(*port_), before_));
}

// --- Closing what is not open ---

TEST_F(SerialClose, SecondCloseReturnsAtOnce) {
  const SerialPortInfoRecord settings = serial_test::StartSettings();
  CSerialMacOSX serial(&settings, &record_, &kWindowsClose);
  ASSERT_EQ(serial.OpenSerialComm(), noErr);
  EXPECT_EQ(serial.CloseSerialComm(), noErr);
  EXPECT_EQ(serial.CloseSerialComm(), noErr);
  EXPECT_EQ(sDrainCalls, 1) << "the second close must not drain";
}

struct FailedOpenRow {
  const char* name;
  int expected_errno;
  friend void PrintTo(const FailedOpenRow& row, std::ostream* out) { *out << row.name; }
};

class FailedOpen : public SerialClose, public testing::WithParamInterface<FailedOpenRow> {
 protected:
  // A path of each kind below the test's own TMPDIR.
  std::string PathFor(const std::string& kind) {
    const std::string dir = std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp";
    if (kind == "Missing") return dir + "/no-such-port";
    if (kind == "RegularFile") {
      const std::string path = dir + "/not-a-terminal";
      std::ofstream(path) << "data";
      return path;
    }
    return dir;  // a directory
  }
};

TEST_P(FailedOpen, LeavesThePortClosed) {
  const std::string path = PathFor(GetParam().name);
  const SerialPortNameRecord record = serial_test::NameRecord(path);
  const SerialPortInfoRecord settings = serial_test::StartSettings();
  CSerialMacOSX serial(&settings, &record, &kWindowsClose);
  const int lowest_free = dup(0);
  close(lowest_free);

  EXPECT_EQ(serial.OpenSerialComm(), GetParam().expected_errno);

  // Nothing stays open: the lowest free descriptor is the same, and the
  // object acts closed.
  const int after = dup(0);
  close(after);
  EXPECT_EQ(after, lowest_free);
  unsigned long count = 1;
  EXPECT_EQ(serial.WriteBytes("x", &count), fnOpnErr);
  EXPECT_EQ(serial.CloseSerialComm(), noErr);
  EXPECT_EQ(sDrainCalls, 0) << "a close after a failed open returns at once";
}

INSTANTIATE_TEST_SUITE_P(Paths, FailedOpen,
                         testing::Values(FailedOpenRow{"Missing", ENOENT},
                                         FailedOpenRow{"RegularFile", ENOTTY},  // tcgetattr fails
                                         FailedOpenRow{"Directory", EISDIR}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- The program's own pause ---

// Without the seams: the drain is tcdrain (a pty never waits) and the pause
// is the program's 3 seconds.
TEST(SerialCloseAsShipped, PausesThreeSeconds) {
  ASSERT_TRUE(support::InMockEnvironment());
  EmulatedSerialPort port(SerialPortKind::kCdcAcm, "ttyACM0");
  const SerialPortNameRecord record = serial_test::NameRecord(port.devnode());
  const SerialPortInfoRecord settings = serial_test::StartSettings();
  CSerialMacOSX serial(&settings, &record, &kWindowsClose);
  ASSERT_EQ(serial.OpenSerialComm(), noErr);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(serial.CloseSerialComm(), noErr);
  const auto took = std::chrono::steady_clock::now() - start;
  EXPECT_GE(took, 3s);
  EXPECT_LT(took, 25s);
}

}  // namespace
