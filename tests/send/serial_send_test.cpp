// SPDX-License-Identifier: GPL-3.0-or-later
// Sending a file to an emulated serial port through the whole program: what
// arrives at the other end of the line, the progress the user sees, the
// three ways to cancel, a line stopped by XOFF, and a port that cannot be
// opened.
#include "send_fixture.h"

#include "line_capture.h"

#include "ProgressDialog.h"
#include "SerialTesting.h"
#include "emulated_serial.h"
#include "line_capture.h"
#include "testbed.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <ostream>
#include <thread>

namespace plotfeed::testing {
namespace {

using namespace std::chrono_literals;
using support::EmulatedSerialPort;
using support::SerialPortKind;

class SerialSendTest : public SendFixture {
 protected:
  // The node has a name no real device has: should the emulation ever let an
  // open through to the machine's own /dev, it finds nothing there.
  SerialSendTest()
      : port(std::make_unique<EmulatedSerialPort>(SerialPortKind::kUsbSerial, "ttyUSB0", "/dev/plotfeed-ttyUSB0")) {
    // The close pauses 3 s after the drain; nothing here depends on it.
    serial_testing::SetCloseTimings(30s, 10ms);
  }
  ~SerialSendTest() override { serial_testing::SetCloseTimings(30s, 3000ms); }

  void Start() {
    StartProgram();
    ASSERT_EQ(app->currentSerialPort, 0) << "start-up did not find the port";
    capture = std::make_unique<LineCapture>(port->master());
  }

  std::unique_ptr<EmulatedSerialPort> port;
  std::unique_ptr<LineCapture> capture;
};

// The bar's values one progress update per chunk gives, when the port takes
// every chunk whole. An empty file is never updated: its dialog is seen only
// as it was made, when it is drawn before the close.
std::vector<long> ChunkValues(std::size_t size) {
  if (size == 0) return {0};
  std::vector<long> values;
  for (std::size_t done = 256; done < size + 256; done += 256)
    values.push_back(static_cast<long>(std::min(done, size)));
  return values;
}

class SerialWholeFileTest : public SerialSendTest, public ::testing::WithParamInterface<std::size_t> {};

TEST_P(SerialWholeFileTest, TheFileArrivesWholeAndUnchanged) {
  const std::size_t size = GetParam();
  const std::vector<std::uint8_t> bytes = JobBytes(size);
  const std::string path = WriteJobFile("job.plt", bytes);
  Start();
  SendThroughMenu(kSendSerialItem, path);

  EXPECT_EQ(capture->Finish(), bytes);
  EXPECT_EQ(port->OpenCount(), 1);
  EXPECT_EQ(app->lastTransferStatus, noErr);
  EXPECT_TRUE(FailureAlerts().empty());

  std::vector<long> values;
  for (const ProgressSample& sample : progress) values.push_back(sample.value);
  EXPECT_EQ(values, ChunkValues(size));
  if (!progress.empty()) {
    EXPECT_EQ(progress.back().title, "job.plt");
  }
}

INSTANTIATE_TEST_SUITE_P(Sizes, SerialWholeFileTest, ::testing::Values(0, 256, 257, 4096),
                         [](const auto& info) { return "bytes" + std::to_string(info.param); });

struct CancelCase {
  const char* name;
  void (*cancel)(ScriptedUser&);
};
void PrintTo(const CancelCase& c, std::ostream* os) { *os << c.name; }

class SerialCancelTest : public SerialSendTest, public ::testing::WithParamInterface<CancelCase> {};

TEST_P(SerialCancelTest, ACancelMidTransferLeavesAPrefixAndNoFailure) {
  const std::vector<std::uint8_t> bytes = JobBytes(16 * 1024);
  const std::string path = WriteJobFile("long.plt", bytes);
  Start();
  bool cancelled = false;
  user.OnEveryWait([&](ScriptedUser& u, long) {
    if (!cancelled && progress.size() == 5) {
      cancelled = true;
      GetParam().cancel(u);
    }
  });
  const OSErr result = SendCommand(true, path);

  EXPECT_TRUE(cancelled);
  EXPECT_EQ(result, noErr);
  EXPECT_EQ(app->lastTransferStatus, noErr);
  EXPECT_TRUE(FailureAlerts().empty());
  EXPECT_EQ(ProgressWindow(), nullptr);
  EXPECT_LE(progress.size(), 6u) << "the transfer went on after the cancel";

  const std::vector<std::uint8_t> received = capture->Finish();
  EXPECT_LT(received.size(), bytes.size());
  EXPECT_TRUE(std::equal(received.begin(), received.end(), bytes.begin()))
      << "what arrived is not a prefix of the file";
}

INSTANTIATE_TEST_SUITE_P(Ways, SerialCancelTest,
                         ::testing::Values(CancelCase{"Escape", [](ScriptedUser& u) { u.PressEscape(); }},
                                           CancelCase{"CommandPeriod", [](ScriptedUser& u) { u.PressCommandPeriod(); }},
                                           CancelCase{"CancelButton",
                                                      [](ScriptedUser& u) { u.ClickItem(kProgressCancelItem); }}),
                         [](const auto& info) { return std::string(info.param.name); });

// XON/XOFF chosen in the handshake menu. The cutter stops the line with XOFF;
// once the port's queue is full the job polls every 5 ticks with the progress
// unchanged, and goes on when XON comes.
TEST_F(SerialSendTest, ALineStoppedByXoffWaitsWithSlowPollsAndCompletesAfterXon) {
  const std::vector<std::uint8_t> bytes = JobBytes(48 * 1024);
  const std::string path = WriteJobFile("stopped.plt", bytes);
  Start();

  struct Look {
    Clock::time_point when;
    long value;
  };
  std::vector<Look> looks;  // every poll of the progress dialog
  bool stopped = false, resumed = false;
  int unchanged = 0;
  user.OnEveryWait([&](ScriptedUser&, long) {
    const WindowModel* window = ProgressWindow();
    if (window == nullptr) return;
    const long value = window->items[kProgressBarItem - 1].value;
    // Once the whole file is in the port the job draws and pauses: no polls.
    if (value == window->items[kProgressBarItem - 1].maximum) return;
    unchanged = !looks.empty() && looks.back().value == value ? unchanged + 1 : 0;
    looks.push_back(Look{Clock::now(), value});
    if (!stopped && capture->Size() >= 1024) {
      stopped = true;
      port->SendXoff();
    } else if (stopped && !resumed && (unchanged >= 8 || looks.size() > 5000)) {
      resumed = true;
      port->SendXon();
    }
  });
  user.ChooseMenuItem(kHandshakeMenuID, 2);
  user.AtWait(1, [](ScriptedUser& u) { u.ClickMenuTitle(kSendMenuID); });
  SendThroughMenu(kSendSerialItem, path, 60s);

  EXPECT_EQ(app->serialSettings.handshake, 2);
  ASSERT_TRUE(resumed);
  EXPECT_EQ(capture->Finish(), bytes);
  EXPECT_EQ(app->lastTransferStatus, noErr);
  EXPECT_TRUE(FailureAlerts().empty());

  // A poll after a chunk of which the port took nothing waits 5 ticks (83 ms);
  // after one that moved bytes it waits 1 (17 ms).
  int slowPolls = 0;
  for (std::size_t i = 1; i + 1 < looks.size(); ++i) {
    if (looks[i].value != looks[i - 1].value) continue;
    ++slowPolls;
    EXPECT_GE(looks[i + 1].when - looks[i].when, 4 * 1000ms / 60) << "poll " << i << " did not wait 5 ticks";
  }
  EXPECT_GE(slowPolls, 8);
}

// The port was there at start-up and its device node is gone when the job
// opens it, as when the adapter has been pulled.
TEST_F(SerialSendTest, AnOpenThatFailsShowsNoProgressAndTheAlertNamesTheReason) {
  const std::string path = WriteJobFile("job.plt", JobBytes(1000));
  Start();
  gchar* root = umockdev_testbed_get_root_dir(support::Testbed());
  const std::string node = std::string(root) + port->devnode();
  g_free(root);
  ASSERT_EQ(unlink(node.c_str()), 0) << node;
  SendThroughMenu(kSendSerialItem, path);

  EXPECT_EQ(app->lastTransferStatus, ENOENT);
  EXPECT_TRUE(progress.empty()) << "the progress was updated";
  EXPECT_EQ(ProgressWindow(), nullptr);
  EXPECT_TRUE(capture->Finish().empty());
  const auto failures = FailureAlerts();
  ASSERT_EQ(failures.size(), 1u);
  ASSERT_GE(failures[0].lines.size(), 2u);
  EXPECT_NE(failures[0].lines[1].find(std::strerror(ENOENT)), std::string::npos) << failures[0].lines[1];
}

}  // namespace
}  // namespace plotfeed::testing
