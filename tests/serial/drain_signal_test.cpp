// SPDX-License-Identifier: GPL-3.0-or-later
// The drain at close and the signals that may come while it waits: only the
// drain's own timer, once the bound has passed and the drain is still
// waiting, makes a time-out; any other signal lets the drain go on.
#include "CSerialMacOSX.h"
#include "IOReturn.h"
#include "SerialTesting.h"
#include "Sound.h"
#include "emulated_serial.h"
#include "serial_test_util.h"
#include "testbed.h"
#include "screen/headless/headless_screen.h"

#include <gtest/gtest.h>

#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

namespace {

// The close as the window program has it: the alert sound is the screen's
// (the pause, a plain sleep, the tests set to nothing).
const SerialCloseBehaviour kWindowsClose = {nullptr, &SysBeep};

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using support::EmulatedSerialPort;
using support::SerialPortKind;

std::atomic<int> sDrainCalls{0};

void SignalThisThread(int signalNumber) { syscall(SYS_tgkill, getpid(), gettid(), signalNumber); }

// The last bytes leave the line just as the bound runs out: the drain is
// still waiting when the alarm comes, and has completed when it returns.
int CompletesAsTheAlarmComes(int) {
  ++sDrainCalls;
  timespec left{10, 0};
  nanosleep(&left, &left);
  return 0;
}

// Interrupted once by a signal from elsewhere, as tcdrain is (EINTR), then
// completes when it is called again.
template <int kSignal>
int InterruptedOnceBy(int) {
  if (sDrainCalls++ > 0) return 0;
  SignalThisThread(kSignal);  // handled before the call returns
  errno = EINTR;
  return -1;
}

// `kill -ALRM <program>` from another process, while the drain waits 300 ms.
int WaitsThroughAKillFromOutside(int) {
  if (sDrainCalls++ > 0) return 0;
  const pid_t program = getpid();
  const pid_t killer = fork();
  if (killer == 0) {
    syscall(SYS_kill, program, SIGALRM);
    _exit(0);
  }
  if (killer > 0) waitpid(killer, nullptr, 0);
  timespec left{0, 300'000'000};
  if (nanosleep(&left, &left) != 0) return -1;  // EINTR, when this thread took it
  return 0;
}

// Output that never leaves the line: the bound must still end the drain,
// however many other signals come first.
int StuckThroughSignals(int) {
  if (sDrainCalls++ < 3) {
    SignalThisThread(SIGTERM);
    errno = EINTR;
    return -1;
  }
  timespec left{10, 0};
  if (nanosleep(&left, &left) != 0) return -1;
  return 0;
}

class DrainSignals : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(support::InMockEnvironment()) << "run under libumockdev-preload.so.0";
    // The screen's signal pipe takes SIGTERM and SIGINT, as in the program.
    platform::screen::headless::Get();
    serial_testing::SetCloseTimings(30s, 0ms);
    port_.emplace(SerialPortKind::kUsbSerial, "ttyUSB0");
    record_ = serial_test::NameRecord(port_->devnode());
  }
  void TearDown() override { serial_testing::SetDrainProc(nullptr); }

  // Opens, queues `bytes`, closes; the close's result.
  SInt32 SendAndClose(const std::vector<unsigned char>& bytes) {
    const SerialPortInfoRecord settings = serial_test::StartSettings();
    CSerialMacOSX serial(&settings, &record_, &kWindowsClose);
    const SInt32 opened = serial.OpenSerialComm();
    EXPECT_EQ(opened, noErr);
    if (opened != noErr) return opened;
    unsigned long count = bytes.size();
    EXPECT_EQ(serial.WriteBytes(bytes.data(), &count), noErr);
    EXPECT_EQ(count, bytes.size());
    return serial.CloseSerialComm();
  }

  std::optional<EmulatedSerialPort> port_;
  SerialPortNameRecord record_{};
};

struct SignalRow {
  const char* name;
  serial_testing::DrainProc drain;
  std::chrono::milliseconds bound;
  SInt32 result;
  int drains;  // calls of the drain; 0: not counted (it depends on the thread the kernel chose)
  friend void PrintTo(const SignalRow& row, std::ostream* out) { *out << row.name; }
};

class DrainSignal : public DrainSignals, public testing::WithParamInterface<SignalRow> {};

TEST_P(DrainSignal, EndsTheDrainOnlyOnItsOwnTimeOut) {
  serial_testing::SetDrainProc(GetParam().drain);
  serial_testing::SetCloseTimings(GetParam().bound, 0ms);
  const std::vector<unsigned char> job = {'P', 'D', '1', ',', '2', ';'};
  const size_t beeps = platform::screen::headless::Get().beeps().size();

  EXPECT_EQ(SendAndClose(job), GetParam().result);

  if (GetParam().drains != 0) {
    EXPECT_EQ(sDrainCalls, GetParam().drains);
  }
  const bool timedOut = GetParam().result == kIOReturnTimeout;
  EXPECT_EQ(platform::screen::headless::Get().beeps().size() - beeps, timedOut ? 1u : 0u);
  if (!timedOut) {
    EXPECT_EQ(port_->Receive(job.size() + 1, 500ms), job) << "the job's tail was thrown away";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Signals, DrainSignal,
    testing::Values(SignalRow{"CompletedAsTheAlarmCame", &CompletesAsTheAlarmComes, 50ms, noErr, 1},
                    SignalRow{"SigalrmSentToTheThread", &InterruptedOnceBy<SIGALRM>, 30s, noErr, 2},
                    SignalRow{"KillAlrmFromAnotherProcess", &WaitsThroughAKillFromOutside, 30s, noErr, 0},
                    SignalRow{"QuitAskedWithSigterm", &InterruptedOnceBy<SIGTERM>, 30s, noErr, 2},
                    SignalRow{"QuitAskedWithSigint", &InterruptedOnceBy<SIGINT>, 30s, noErr, 2},
                    SignalRow{"StuckThroughOtherSignals", &StuckThroughSignals, 200ms, kIOReturnTimeout, 4}),
    [](const auto& info) { return std::string(info.param.name); });

// --- The alarm against a drain that returns at about the same time ---

Clock::time_point sDrainEnds;

// Completes at sDrainEnds, whatever signals come meanwhile.
int CompletesAtItsTime(int) {
  ++sDrainCalls;
  while (Clock::now() < sDrainEnds) {
  }
  return 0;
}

// The drain returns a little before, at or a little after the moment the
// 2 ms bound runs out, round after round: a signal then lands during the
// drain, between its return and the alarm's cancel, or after. Every round
// completed its drain, so none may be a time-out.
TEST_F(DrainSignals, ACompletedDrainIsNeverATimeOutHoweverCloseTheAlarmCame) {
  serial_testing::SetDrainProc(&CompletesAtItsTime);
  constexpr auto kBound = 2ms;
  serial_testing::SetCloseTimings(kBound, 0ms);
  const SerialPortInfoRecord settings = serial_test::StartSettings();
  constexpr int kRounds = 400;
  int timeOuts = 0;
  for (int round = 0; round < kRounds; ++round) {
    CSerialMacOSX serial(&settings, &record_, &kWindowsClose);
    ASSERT_EQ(serial.OpenSerialComm(), noErr);
    // From 300 us before the bound to 300 us after it, in steps of 30 us. The
    // drain begins a few microseconds after the alarm is armed.
    const auto offset = std::chrono::microseconds(30 * (round % 21) - 300);
    sDrainEnds = Clock::now() + kBound + offset;
    const SInt32 closed = serial.CloseSerialComm();
    if (closed == kIOReturnTimeout) ++timeOuts;
    EXPECT_TRUE(closed == noErr || closed == kIOReturnTimeout) << closed;
  }
  EXPECT_EQ(sDrainCalls, kRounds);
  EXPECT_EQ(timeOuts, 0) << "completed drains reported as timed out";
  EXPECT_TRUE(platform::screen::headless::Get().beeps().empty());
}

}  // namespace
