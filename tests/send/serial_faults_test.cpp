// SPDX-License-Identifier: GPL-3.0-or-later
// A serial job through the whole program when something goes wrong on the
// line: another program holds the port, the last bytes never leave it, the
// adapter is pulled mid-transfer; and the dialog of a job that has nothing to
// update is drawn all the same.
#include "send_fixture.h"

#include "line_capture.h"

#include "CSerialMacOSX.h"
#include "ProgressDialog.h"
#include "SendFailure.h"
#include "SerialTesting.h"
#include "emulated_serial.h"
#include "testbed.h"
#include "screen/headless/headless_screen.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <string>
#include <thread>

namespace plotfeed::testing {
namespace {

using namespace std::chrono_literals;
using support::EmulatedSerialPort;
using support::SerialPortKind;

class SerialFaultTest : public SendFixture {
 protected:
  SerialFaultTest()
      : port(std::make_unique<EmulatedSerialPort>(SerialPortKind::kUsbSerial, "ttyUSB0", "/dev/plotfeed-ttyUSB0")) {
    serial_testing::SetCloseTimings(30s, 10ms);
  }
  ~SerialFaultTest() override {
    serial_testing::SetCloseTimings(30s, 3000ms);
    serial_testing::SetDrainProc(nullptr);
  }

  void Start() {
    StartProgram();
    ASSERT_EQ(app->currentSerialPort, 0) << "start-up did not find the port";
    capture = std::make_unique<LineCapture>(port->master());
  }

  // The second line of the one failure alert shown, or "" (and a failure).
  std::string FailureLine() const {
    const auto failures = FailureAlerts();
    EXPECT_EQ(failures.size(), 1u);
    if (failures.size() != 1 || failures[0].lines.size() < 2) return "";
    return failures[0].lines[1];
  }

  std::unique_ptr<EmulatedSerialPort> port;
  std::unique_ptr<LineCapture> capture;
};

// --- Another program has the port ---

// One byte over a pipe between the test and the other sender, waited for
// with a bound.
bool Tell(int fd) { return write(fd, "x", 1) == 1; }
bool Heard(int fd, std::chrono::milliseconds bound) {
  pollfd ready{fd, POLLIN, 0};
  char byte;
  return poll(&ready, 1, int(bound.count())) == 1 && read(fd, &byte, 1) == 1;
}

// Another Plotfeed, in a process of its own, sends `job` at 1200 bit/s with
// XON/XOFF: the first half, then (once told) the rest. Exits 0 when its job
// went out and its close succeeded.
[[noreturn]] void OtherSender(const std::string& devnode, const std::vector<std::uint8_t>& job, int told, int telling) {
  serial_testing::SetCloseTimings(30s, 0ms);
  const SerialPortInfoRecord settings{2, 9, 4, 1, 1};
  SerialPortNameRecord record{};
  std::strncpy(record.calloutPath, devnode.c_str(), sizeof record.calloutPath - 1);
  CSerialMacOSX other(&settings, &record);
  if (other.OpenSerialComm() != noErr) _exit(10);
  auto sendPart = [&](std::size_t from, std::size_t to) {
    while (from < to) {
      unsigned long count = to - from;
      if (other.WriteBytes(job.data() + from, &count) != noErr) _exit(11);
      from += count;
      if (count == 0) usleep(1000);
    }
  };
  sendPart(0, job.size() / 2);
  Tell(telling);
  if (!Heard(told, 30s)) _exit(12);
  sendPart(job.size() / 2, job.size());
  _exit(other.CloseSerialComm() == noErr ? 0 : 13);
}

TEST_F(SerialFaultTest, ASecondSenderIsRefusedAndTheFirstJobArrivesWholeWithItsSettings) {
  const std::vector<std::uint8_t> first = JobBytes(6000);
  const std::string second = WriteJobFile("second.plt", JobBytes(3000));
  Start();
  int toOther[2], fromOther[2];
  ASSERT_EQ(pipe(toOther), 0);
  ASSERT_EQ(pipe(fromOther), 0);
  const pid_t other = fork();
  ASSERT_GE(other, 0);
  if (other == 0) OtherSender(port->devnode(), first, toOther[0], fromOther[1]);
  ASSERT_TRUE(Heard(fromOther[0], 10s)) << "the other sender did not start";
  termios held{};
  ASSERT_EQ(tcgetattr(port->master(), &held), 0);
  ASSERT_EQ(cfgetospeed(&held), speed_t(B1200));

  SendThroughMenu(kSendSerialItem, second);

  EXPECT_EQ(FailureLine(), "Serial port ttyUSB0 is in use by another program.");
  EXPECT_EQ(app->lastTransferStatus, EBUSY);
  EXPECT_TRUE(progress.empty()) << "the refused job showed progress";
  termios after{};
  ASSERT_EQ(tcgetattr(port->master(), &after), 0);
  EXPECT_EQ(cfgetospeed(&after), speed_t(B1200)) << "the other sender's rate was changed";
  EXPECT_EQ(after.c_iflag & (IXON | IXOFF), held.c_iflag & (IXON | IXOFF));
  EXPECT_EQ(after.c_cflag, held.c_cflag);

  ASSERT_TRUE(Tell(toOther[1]));
  int status = -1;
  const auto deadline = Clock::now() + 30s;
  while (waitpid(other, &status, WNOHANG) == 0 && Clock::now() < deadline) std::this_thread::sleep_for(5ms);
  if (Clock::now() >= deadline) {
    kill(other, SIGKILL);
    waitpid(other, &status, 0);
  }
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the other sender failed (10 open, 11 write, 12 not told, 13 close)";
  EXPECT_EQ(capture->Finish(), first) << "the other sender's job did not arrive alone and whole";
  for (int fd : {toOther[0], toOther[1], fromOther[0], fromOther[1]}) close(fd);
}

// --- The last bytes never leave the port ---

// Waits until a signal interrupts it, then fails with EINTR as tcdrain does.
int StuckDrain(int) {
  timespec left{10, 0};
  if (nanosleep(&left, &left) != 0) return -1;
  return 0;
}

TEST_F(SerialFaultTest, ADrainThatTimesOutShowsTheAlertAndBeeps) {
  const std::vector<std::uint8_t> bytes = JobBytes(1000);
  const std::string path = WriteJobFile("job.plt", bytes);
  serial_testing::SetDrainProc(&StuckDrain);
  serial_testing::SetCloseTimings(200ms, 10ms);
  Start();
  SendThroughMenu(kSendSerialItem, path);

  EXPECT_EQ(FailureLine(), "Serial port ttyUSB0: the last bytes did not leave the port within 30 seconds.");
  EXPECT_EQ(app->lastTransferStatus, kSerialDrainTimedOutErr);
  EXPECT_EQ(user.screen().beeps().size(), 1u);
}

// The window's close comes with its job, not with the program's start-up: a
// job of a SimpleApp that InitializeApp never ran still sounds the alert, as
// the window's does.
TEST(SerialJobAlone, ItsCloseBehavesAsTheWindowsWithoutTheStartUp) {
  EmulatedSerialPort port(SerialPortKind::kUsbSerial, "ttyUSB0");
  serial_testing::SetDrainProc(&StuckDrain);
  serial_testing::SetCloseTimings(200ms, 100ms);
  auto& screen = platform::screen::headless::Get();
  SimpleApp app;
  ASSERT_EQ(CSerialMacOSX::FindReadySerialPorts(&app.serialPorts), 1);
  app.currentSerialPort = 0;
  Handle data = NewHandle(100);
  ASSERT_NE(data, nullptr);
  std::memset(*data, 'x', 100);
  CFStringRef title = CFStringCreateWithCString(kCFAllocatorDefault, "alone.plt", kCFStringEncodingUTF8);
  app.DoSendSerialData(data, title);
  CFRelease(title);
  DisposeHandle(data);
  serial_testing::SetDrainProc(nullptr);
  serial_testing::SetCloseTimings(30s, 3000ms);

  EXPECT_EQ(app.lastTransferStatus, kSerialDrainTimedOutErr);
  EXPECT_EQ(screen.beeps().size(), 1u);
}

// --- The adapter is pulled ---

TEST_F(SerialFaultTest, AWriteThatFailsMidTransferEndsTheJobWithItsError) {
  const std::vector<std::uint8_t> bytes = JobBytes(32 * 1024);
  const std::string path = WriteJobFile("long.plt", bytes);
  Start();
  bool pulled = false;
  user.OnEveryWait([&](ScriptedUser&, long) {
    if (!pulled && progress.size() == 4) pulled = port->HangUp();
  });
  SendThroughMenu(kSendSerialItem, path);

  ASSERT_TRUE(pulled);
  EXPECT_EQ(app->lastTransferStatus, EIO);
  EXPECT_EQ(FailureLine(), std::string("Serial port ttyUSB0: ") + std::strerror(EIO) + ".");
  EXPECT_LT(progress.back().value, long(bytes.size()));
  EXPECT_EQ(ProgressWindow(), nullptr);
}

// --- Nothing to update ---

std::atomic<bool> sDrained{false};

int MarkDrained(int fd) {
  const int result = tcdrain(fd);
  sDrained = true;
  return result;
}

// An empty file never updates the dialog and never polls: it must be on the
// screen through a wait before the close drains, and again during the pause.
TEST_F(SerialFaultTest, AnEmptyJobsDialogIsDrawnBeforeAndDuringTheClose) {
  const std::string path = WriteJobFile("empty.plt", {});
  serial_testing::SetDrainProc(&MarkDrained);
  serial_testing::SetCloseTimings(30s, 100ms);
  Start();
  bool drawnBeforeDrain = false;
  int drawnDuringPause = 0;
  user.OnEveryWait([&](ScriptedUser&, long) {
    const WindowModel* window = ProgressWindow();
    if (window == nullptr || !window->visible || window->title != "empty.plt") return;
    if (sDrained)
      ++drawnDuringPause;
    else
      drawnBeforeDrain = true;
  });
  SendThroughMenu(kSendSerialItem, path);

  EXPECT_TRUE(sDrained);
  EXPECT_TRUE(drawnBeforeDrain) << "the screen never had a turn before the drain";
  EXPECT_GE(drawnDuringPause, 1) << "the screen had no turn during the pause";
  EXPECT_TRUE(FailureAlerts().empty());
  EXPECT_EQ(app->lastTransferStatus, noErr);
}

}  // namespace
}  // namespace plotfeed::testing
