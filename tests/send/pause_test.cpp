// SPDX-License-Identifier: GPL-3.0-or-later
// Pause and Resume in the progress dialog, through the whole program on the
// headless screen: while the job is paused the emulated cutter and the far
// end of the serial line get nothing new, Resume goes on with the next byte
// and the job arrives whole, a Cancel while paused stops it with the count
// of what arrived, and the outcome line says how long it was paused.
#include "send_fixture.h"

#include "line_capture.h"

#include "HistoryFile.h"
#include "ProgressDialog.h"
#include "SerialTesting.h"
#include "emulated_serial.h"
#include "emulated_usb.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <ostream>
#include <string>

namespace plotfeed::testing {
namespace {

using namespace std::chrono_literals;

constexpr std::size_t kJobSize = 16384;  // 64 whole chunks: no fill at the end
constexpr long kPauseAt = 4096;          // the bar's count at which the user pauses
// How long the user holds the job, from the first look at it paused; what
// arrived is taken as held once the write in flight had time to complete.
constexpr auto kHeldFor = 1500ms;
constexpr auto kSettled = 200ms;

// The dialog's item whose title is `title` (a button), 0 when none.
int ItemTitled(const WindowModel& window, const std::string& title) {
  for (std::size_t i = 0; i < window.items.size(); ++i) {
    if (window.items[i].kind == platform::screen::ItemKind::kButton && window.items[i].text == title) return int(i + 1);
  }
  return 0;
}

// What ends the pause: Resume, Cancel, or the session's end (SIGTERM).
enum class AfterPause { kResume, kCancel, kSessionEnds };

struct PauseCase {
  const char* name;
  // The press that pauses, and the one that resumes (given the item that
  // now carries the button).
  std::function<void(ScriptedUser&, int item)> press;
  AfterPause after;
};
void PrintTo(const PauseCase& c, std::ostream* os) { *os << c.name; }

const PauseCase kPauseCases[] = {
    {"ButtonThenResume", [](ScriptedUser& u, int item) { u.ClickItem(item); }, AfterPause::kResume},
    {"KeyThenResume", [](ScriptedUser& u, int) { u.PressKey('p'); }, AfterPause::kResume},
    {"ButtonThenCancel", [](ScriptedUser& u, int item) { u.ClickItem(item); }, AfterPause::kCancel},
    {"ShiftKeyThenCancel", [](ScriptedUser& u, int) { u.PressKey('P', shiftKey); }, AfterPause::kCancel},
    {"ButtonThenSessionEnds", [](ScriptedUser& u, int item) { u.ClickItem(item); }, AfterPause::kSessionEnds},
};

// What the user saw of the paused job.
struct PauseWatch {
  bool paused = false;          // the press was made
  long heldLooks = 0;           // waits that showed the paused dialog
  Clock::time_point firstHeld;  // the first of them
  bool settled = false;         // kSettled has passed since
  std::size_t heldCount = 0;    // what had arrived then
  long heldBar = 0;             // the bar's count then
  bool movedWhileHeld = false;  // the device or the bar moved after it
  bool writeInFlight = false;   // a USB write was in flight after it
  int startedAtPress = 0;       // USB writes submitted when Pause was pressed
  int startedWhenSettled = 0;   // and once the pause had settled
  bool ended = false;           // the press that resumes or cancels was made
};

class PauseFixture : public SendFixture, public ::testing::WithParamInterface<PauseCase> {
 protected:
  // What has arrived at the device so far; whether a write is in flight.
  virtual std::size_t Arrived() const = 0;
  virtual bool WriteInFlight() const { return false; }
  virtual int WritesStarted() const { return 0; }

  // Pauses at kPauseAt, looks at the held job kHeldLooks times, then
  // resumes or cancels as the case says.
  void WatchThePause() {
    user.OnEveryWait([this](ScriptedUser& u, long) {
      const WindowModel* window = ProgressWindow();
      if (window == nullptr || watch.ended) return;
      if (!watch.paused) {
        const int item = ItemTitled(*window, "Pause");
        if (item != 0 && window->items[kProgressBarItem - 1].value >= kPauseAt) {
          watch.paused = true;
          watch.startedAtPress = WritesStarted();
          GetParam().press(u, item);
        }
        return;
      }
      const int resume = ItemTitled(*window, "Resume");
      if (resume == 0 || window->items[kProgressStateItem - 1].text != "Paused") return;
      const auto now = Clock::now();
      if (watch.heldLooks++ == 0) watch.firstHeld = now;
      const long bar = window->items[kProgressBarItem - 1].value;
      // The first looks may still see the write in flight complete.
      if (!watch.settled && now - watch.firstHeld >= kSettled) {
        watch.settled = true;
        watch.heldCount = Arrived();
        watch.heldBar = bar;
        watch.startedWhenSettled = WritesStarted();
      } else if (watch.settled) {
        watch.movedWhileHeld = watch.movedWhileHeld || Arrived() != watch.heldCount || bar != watch.heldBar;
        watch.writeInFlight = watch.writeInFlight || WriteInFlight();
      }
      if (watch.settled && now - watch.firstHeld >= kHeldFor) {
        watch.ended = true;
        switch (GetParam().after) {
          case AfterPause::kResume:
            GetParam().press(u, resume);
            break;
          case AfterPause::kCancel:
            u.ClickItem(kProgressCancelItem);
            break;
          case AfterPause::kSessionEnds:
            raise(SIGTERM);
            break;
        }
      }
    });
  }

  // What every case shows once the job is over: `arrived` the device's bytes.
  void ExpectTheOutcome(const std::vector<std::uint8_t>& bytes, const std::vector<std::uint8_t>& arrived,
                        const std::string& where) {
    ASSERT_TRUE(watch.paused) << "the job was never seen at " << kPauseAt << " bytes";
    EXPECT_TRUE(watch.ended) << "the dialog did not show the paused job";
    EXPECT_FALSE(movedWhileHeld()) << "bytes went while the job was paused";
    EXPECT_FALSE(watch.writeInFlight) << "a write was started while the job was paused";
    EXPECT_GE(watch.heldCount, std::size_t(kPauseAt));
    EXPECT_LT(watch.heldCount, bytes.size()) << "the job ended before it was paused";
    // The second and a half the user held it, in ticks.
    EXPECT_GE(app->lastJobPausedTicks, 90u);
    EXPECT_TRUE(FailureAlerts().empty());
    const std::string line = OutcomeLine(user);
    if (GetParam().after == AfterPause::kResume) {
      EXPECT_EQ(arrived, bytes) << "the resumed job did not arrive whole and unchanged";
      EXPECT_FALSE(app->lastJobCancelled);
      EXPECT_EQ(line.rfind("Sent \u201cpaused.plt\u201d (16.0 KB) to " + where + " in ", 0), 0u) << line;
    } else {
      ASSERT_LE(arrived.size(), bytes.size());
      EXPECT_TRUE(std::equal(arrived.begin(), arrived.end(), bytes.begin())) << "what arrived is not the job's start";
      EXPECT_EQ(arrived.size(), watch.heldCount) << "bytes went after the cancel";
      EXPECT_TRUE(app->lastJobCancelled);
      EXPECT_EQ(app->sessionEnding, GetParam().after == AfterPause::kSessionEnds);
      EXPECT_EQ(app->lastJobBytesSent, arrived.size()) << "the outcome counts other bytes than arrived";
      EXPECT_EQ(line.rfind("Stopped \u201cpaused.plt\u201d after ", 0), 0u) << line;
    }
    // At least the second and a half, and not a minute.
    const size_t note = line.find(", paused for ");
    ASSERT_NE(note, std::string::npos) << line;
    const std::string held = line.substr(note + 13);
    EXPECT_TRUE(held == "2 s" || held == "3 s" || held == "4 s" || held == "5 s") << line;
    // The job's record in the history carries the pause too.
    const auto records = history::ReadHistory(history::DefaultHistoryPath());
    ASSERT_EQ(records.size(), 1u);
    EXPECT_GE(records[0].paused, 1.5);
    EXPECT_LE(records[0].paused, records[0].seconds);
  }

  bool movedWhileHeld() const { return watch.movedWhileHeld; }

  PauseWatch watch;
};

class UsbPauseTest : public PauseFixture {
 protected:
  UsbPauseTest() : cutter(usb.Add(support::RolandCutter())) {}
  std::size_t Arrived() const override { return cutter.Bytes().size(); }
  bool WriteInFlight() const override { return cutter.InFlight() != 0; }
  int WritesStarted() const override { return cutter.SubmittedWrites(); }
  support::EmulatedUsb usb;
  support::EmulatedCutter& cutter;
};

TEST_P(UsbPauseTest, NothingIsWrittenWhilePausedAndTheJobGoesOnOrStops) {
  const std::vector<std::uint8_t> bytes = JobBytes(kJobSize);
  const std::string path = WriteJobFile("paused.plt", bytes);
  StartProgram();
  WatchThePause();
  SendThroughMenu(kSendUSBItem, path);

  ExpectTheOutcome(bytes, cutter.Bytes(), "USB cutter Roland-Test Cutter");
  // The write in flight at the press completed; its completion started none.
  EXPECT_EQ(watch.startedWhenSettled, watch.startedAtPress) << "a write was started after Pause";
  // Every write the program started completed whole: none was taken back.
  EXPECT_EQ(cutter.DiscardedTransfers(), 0);
  EXPECT_EQ(std::size_t(cutter.SubmittedWrites()), cutter.Transfers().size());
}

INSTANTIATE_TEST_SUITE_P(Presses, UsbPauseTest, ::testing::ValuesIn(kPauseCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Paused while another program holds the cutter: once the cutter is free the
// job opens it but sends not a byte until Resume, and then the whole job.
TEST_F(UsbPauseTest, APauseDuringTheOpenHoldsTheFirstByte) {
  cutter.RefuseClaimsAsBusy(true);
  const std::vector<std::uint8_t> bytes = JobBytes(3072);  // whole chunks: no fill
  const std::string path = WriteJobFile("paused.plt", bytes);
  StartProgram();
  bool pressed = false;
  bool resumed = false;
  Clock::time_point claimedAt{};
  bool heldOpen = false;  // claimed, paused, and nothing written
  bool wroteWhilePaused = false;
  user.OnEveryWait([&](ScriptedUser& u, long) {
    const WindowModel* window = ProgressWindow();
    if (window == nullptr || resumed) return;
    if (!pressed) {
      // In the wait after the first refusal.
      if (cutter.ClaimAttempts() != 1) return;
      pressed = true;
      u.PressKey('p');
      cutter.RefuseClaimsAsBusy(false);
      return;
    }
    if (!cutter.Claimed() || window->items[kProgressStateItem - 1].text != "Paused") return;
    if (claimedAt == Clock::time_point{}) claimedAt = Clock::now();
    wroteWhilePaused = wroteWhilePaused || cutter.SubmittedWrites() != 0;
    if (Clock::now() - claimedAt >= 500ms) {
      heldOpen = true;
      resumed = true;
      u.PressKey('p');
    }
  });
  SendThroughMenu(kSendUSBItem, path);

  ASSERT_TRUE(pressed) << "the dialog was never up between two attempts";
  EXPECT_TRUE(heldOpen) << "the paused job was not seen with the cutter open";
  EXPECT_FALSE(wroteWhilePaused) << "a byte went before Resume";
  EXPECT_EQ(cutter.Bytes(), bytes);
  EXPECT_TRUE(FailureAlerts().empty());
  EXPECT_NE(OutcomeLine(user).find(", paused for "), std::string::npos) << OutcomeLine(user);
}

class SerialPauseTest : public PauseFixture {
 protected:
  SerialPauseTest()
      : port(std::make_unique<support::EmulatedSerialPort>(support::SerialPortKind::kUsbSerial, "ttyUSB0",
                                                           "/dev/plotfeed-ttyUSB0")) {
    // The close pauses 3 s after the drain; nothing here depends on it.
    serial_testing::SetCloseTimings(30s, 10ms);
  }
  ~SerialPauseTest() override { serial_testing::SetCloseTimings(30s, 3000ms); }
  std::size_t Arrived() const override { return capture->Size(); }

  std::unique_ptr<support::EmulatedSerialPort> port;
  std::unique_ptr<LineCapture> capture;
};

TEST_P(SerialPauseTest, TheLineIdlesWhilePausedAndTheJobGoesOnOrStops) {
  const std::vector<std::uint8_t> bytes = JobBytes(kJobSize);
  const std::string path = WriteJobFile("paused.plt", bytes);
  StartProgram();
  ASSERT_EQ(app->currentSerialPort, 0) << "start-up did not find the port";
  capture = std::make_unique<LineCapture>(port->master());
  WatchThePause();
  SendThroughMenu(kSendSerialItem, path);

  ExpectTheOutcome(bytes, capture->Finish(), "serial port ttyUSB0");
}

INSTANTIATE_TEST_SUITE_P(Presses, SerialPauseTest, ::testing::ValuesIn(kPauseCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace plotfeed::testing
