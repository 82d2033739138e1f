// SPDX-License-Identifier: GPL-3.0-or-later
// Quitting while the program is busy, through the whole program: a quit asked
// during a transfer (Ctrl+Q, the main window's close) is carried out once the
// job has arrived whole; SIGTERM, SIGINT and SIGHUP cancel the transfer and end the
// program; a signal while an alert or the file chooser is open closes it and
// ends the program. Each run's main loop must end by itself: the test posts
// no quit of its own.
#include "send_fixture.h"

#include "Dialogs.h"
#include "ProgressDialog.h"
#include "QuitAfterTransferNote.h"
#include "SerialTesting.h"
#include "emulated_serial.h"
#include "emulated_usb.h"
#include "line_capture.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <functional>
#include <ostream>

namespace plotfeed::testing {
namespace {

using namespace std::chrono_literals;
using support::EmulatedSerialPort;
using support::SerialPortKind;

enum class Transport { kSerial, kUsb };

// Long enough that the transfer is well under way when the quit comes.
constexpr std::size_t kJobSize = 16 * 1024;

class QuitDuringSendTest : public SendFixture {
 protected:
  QuitDuringSendTest()
      : port(std::make_unique<EmulatedSerialPort>(SerialPortKind::kUsbSerial, "ttyUSB0", "/dev/plotfeed-ttyUSB0")),
        cutter(usb.Add(support::RolandCutter())) {
    // The close pauses 3 s after the drain; nothing here depends on it.
    serial_testing::SetCloseTimings(30s, 10ms);
  }
  ~QuitDuringSendTest() override { serial_testing::SetCloseTimings(30s, 3000ms); }

  void Start() {
    StartProgram();
    ASSERT_EQ(app->currentSerialPort, 0) << "start-up did not find the port";
    ASSERT_EQ(app->currentUSBDevice, 0) << "start-up did not find the cutter";
    capture = std::make_unique<LineCapture>(port->master());
  }

  // Runs the main loop until it ends by itself, with `steps` set up first
  // (menu answers, moments). False, with a failure, when it had to be
  // stopped after `bound`.
  bool RunUntilItEnds(std::chrono::seconds bound = 30s) {
    const auto deadline = Clock::now() + bound;
    bool stopped = false;
    user.OnEveryWait([&](ScriptedUser& u, long) {
      if (stopped || Clock::now() < deadline) return;
      stopped = true;
      u.PressEscape();
      u.screen().PostAppleEvent(kAEQuitApplication);
    });
    app->MainEventLoop();
    EXPECT_FALSE(stopped) << "the program was still running after " << bound.count() << " s";
    return !stopped;
  }

  // Chooses Send from the menu via `transport`, answers the chooser with a
  // job file and runs `during` once the transfer is under way (its third
  // progress state); then runs the loop until it ends.
  bool SendAndDo(Transport transport, const std::function<void(ScriptedUser&)>& during) {
    const std::string path = WriteJobFile("job.plt", bytes);
    const short item = transport == Transport::kSerial ? kSendSerialItem : kSendUSBItem;
    user.ChooseFile(path).ChooseMenuItem(kSendMenuID, item);
    user.AtWait(1, [](ScriptedUser& u) { u.ClickMenuTitle(kSendMenuID); });
    user.OnEveryWait([this, during](ScriptedUser& u, long) {
      if (const WindowModel* dialog = ProgressWindow()) {
        const std::size_t notes = std::count_if(dialog->items.begin(), dialog->items.end(),
                                                [](const auto& item) { return item.text == kQuitAfterTransferText; });
        (done_ ? notesAfter_ : notesBefore_) = std::max(done_ ? notesAfter_ : notesBefore_, notes);
        if (u.highlightedMenu() != 0) litDuringTransfer_ = true;
      }
      if (done_ || progress.size() < 3) return;
      done_ = true;
      statesWhenDone_ = progress.size();
      during(u);
    });
    return RunUntilItEnds();
  }

  // What the device received of the job: the line's bytes, or the cutter's
  // writes without the zero fill of the last.
  std::vector<std::uint8_t> Received(Transport transport) {
    if (transport == Transport::kSerial) return capture->Finish();
    std::vector<std::uint8_t> all;
    for (const auto& transfer : cutter.Transfers()) all.insert(all.end(), transfer.begin(), transfer.end());
    if (all.size() > bytes.size()) all.resize(bytes.size());
    return all;
  }

  // The most lines saying that the program quits after the job that the
  // dialog showed at once, before and after `during` ran.
  std::size_t NotesBefore() const { return notesBefore_; }
  std::size_t NotesAfter() const { return notesAfter_; }
  // Whether a menu title was lit while the dialog was up.
  bool LitDuringTransfer() const { return litDuringTransfer_; }

  // Progress states seen after `during` ran.
  std::size_t StatesAfter() const { return progress.size() - statesWhenDone_; }

  const std::vector<std::uint8_t> bytes = JobBytes(kJobSize);
  std::unique_ptr<EmulatedSerialPort> port;
  support::EmulatedUsb usb;
  support::EmulatedCutter& cutter;
  std::unique_ptr<LineCapture> capture;

 private:
  bool done_ = false;
  std::size_t statesWhenDone_ = 0;
  std::size_t notesBefore_ = 0;
  std::size_t notesAfter_ = 0;
  bool litDuringTransfer_ = false;
};

const char* Name(Transport transport) { return transport == Transport::kSerial ? "Serial" : "Usb"; }
void PrintTo(Transport transport, std::ostream* os) { *os << Name(transport); }

struct QuitCase {
  const char* name;
  void (*quit)(ScriptedUser&);
};

void PrintTo(const QuitCase& c, std::ostream* os) { *os << c.name; }

const QuitCase kUserQuits[] = {
    {"CtrlQ", [](ScriptedUser& u) { u.PressCommandKey('q'); }},
    {"WindowClose", [](ScriptedUser& u) { u.CloseMainWindow(); }},
    // Asked twice, said once.
    {"CtrlQTwice",
     [](ScriptedUser& u) {
       u.PressCommandKey('q');
       u.PressCommandKey('q');
     }},
};

struct SignalCase {
  const char* name;
  int signal;
};

void PrintTo(const SignalCase& c, std::ostream* os) { *os << c.name; }

const SignalCase kSignals[] = {{"Sigterm", SIGTERM}, {"Sigint", SIGINT}, {"Sighup", SIGHUP}};

class UserQuitTest : public QuitDuringSendTest,
                     public ::testing::WithParamInterface<std::tuple<Transport, QuitCase>> {};

TEST_P(UserQuitTest, TheQuitIsCarriedOutOnceTheJobHasArrivedWhole) {
  const auto [transport, quit] = GetParam();
  Start();
  ASSERT_TRUE(SendAndDo(transport, quit.quit));

  EXPECT_EQ(Received(transport), bytes);
  EXPECT_GT(StatesAfter(), 3u) << "the transfer did not go on after the quit";
  EXPECT_EQ(progress.back().value, std::min<long>(kJobSize, 32767)) << progress.back().text;
  EXPECT_TRUE(app->quitRequested);
  EXPECT_FALSE(app->sessionEnding);
  EXPECT_EQ(app->lastTransferStatus, noErr);
  EXPECT_TRUE(FailureAlerts().empty());
  EXPECT_EQ(ProgressWindow(), nullptr);
  // The dialog says that the quit waits for the job, once, from the quit on.
  EXPECT_EQ(NotesBefore(), 0u);
  EXPECT_EQ(NotesAfter(), 1u) << "the dialog did not say that the program quits after the job";
  EXPECT_FALSE(LitDuringTransfer()) << "the Send title stayed lit behind the progress dialog";
}

INSTANTIATE_TEST_SUITE_P(Ways, UserQuitTest,
                         ::testing::Combine(::testing::Values(Transport::kSerial, Transport::kUsb),
                                            ::testing::ValuesIn(kUserQuits)),
                         [](const auto& info) {
                           return std::string(Name(std::get<0>(info.param))) + std::get<1>(info.param).name;
                         });

class SignalDuringSendTest : public QuitDuringSendTest,
                             public ::testing::WithParamInterface<std::tuple<Transport, SignalCase>> {};

// The session is ending: the transfer stops as the Cancel button would stop
// it, and the program ends without a word.
TEST_P(SignalDuringSendTest, TheTransferIsCancelledAndTheProgramEnds) {
  const auto [transport, signal] = GetParam();
  Start();
  ASSERT_TRUE(SendAndDo(transport, [signal = signal.signal](ScriptedUser&) { raise(signal); }));

  const std::vector<std::uint8_t> received = Received(transport);
  EXPECT_LT(received.size(), bytes.size());
  EXPECT_TRUE(std::equal(received.begin(), received.end(), bytes.begin())) << "what arrived is not a prefix of the job";
  EXPECT_LE(StatesAfter(), 2u) << "the transfer went on after the signal";
  EXPECT_EQ(NotesAfter(), 0u) << "a quit that does not wait for the job said it would";
  EXPECT_TRUE(app->quitRequested);
  EXPECT_TRUE(app->sessionEnding);
  EXPECT_TRUE(user.alertsShown().empty());
  EXPECT_EQ(ProgressWindow(), nullptr);
  if (transport == Transport::kUsb) {
    EXPECT_EQ(cutter.InFlight(), 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Ways, SignalDuringSendTest,
                         ::testing::Combine(::testing::Values(Transport::kSerial, Transport::kUsb),
                                            ::testing::ValuesIn(kSignals)),
                         [](const auto& info) {
                           return std::string(Name(std::get<0>(info.param))) + std::get<1>(info.param).name;
                         });

// A signal while something waits for the user's answer closes it, and the
// program ends: the session would otherwise kill it.
TEST_F(QuitDuringSendTest, ASignalClosesTheAboutAlertAndTheProgramEnds) {
  Start();
  user.ChooseMenuItem(kAppleMenuID, kAboutItem);
  user.AtWait(1, [](ScriptedUser& u) { u.ClickMenuTitle(kAppleMenuID); });
  user.WhileNextModalIsOpen([](ScriptedUser&) { raise(SIGTERM); });
  ASSERT_TRUE(RunUntilItEnds());
  EXPECT_EQ(user.alertsShown().size(), 1u);
  EXPECT_TRUE(app->sessionEnding);
}

TEST_F(QuitDuringSendTest, ASignalClosesTheFailureAlertAndTheProgramEnds) {
  Start();
  // A folder is no job: the Send command tells so in alert 130.
  const char* dir = std::getenv("TMPDIR");
  const std::string folder = std::string(dir != nullptr ? dir : "/tmp") + "/a folder";
  ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
  user.ChooseFile(folder).ChooseMenuItem(kSendMenuID, kSendSerialItem);
  user.AtWait(1, [](ScriptedUser& u) { u.ClickMenuTitle(kSendMenuID); });
  user.WhileNextModalIsOpen([](ScriptedUser&) {});  // the chooser
  user.WhileNextModalIsOpen([](ScriptedUser&) { raise(SIGINT); });
  ASSERT_TRUE(RunUntilItEnds());
  EXPECT_EQ(FailureAlerts().size(), 1u);
  EXPECT_EQ(user.alertsShown().size(), 1u);
  EXPECT_EQ(port->OpenCount(), 0);
}

TEST_F(QuitDuringSendTest, ASignalClosesTheFileChooserAndNothingIsSent) {
  Start();
  const std::string path = WriteJobFile("job.plt", bytes);
  user.ChooseFile(path).ChooseMenuItem(kSendMenuID, kSendSerialItem);
  user.AtWait(1, [](ScriptedUser& u) { u.ClickMenuTitle(kSendMenuID); });
  user.WhileNextModalIsOpen([](ScriptedUser&) { raise(SIGTERM); });
  ASSERT_TRUE(RunUntilItEnds());
  EXPECT_EQ(user.choosersShown(), 1u);
  EXPECT_EQ(port->OpenCount(), 0);
  EXPECT_TRUE(capture->Finish().empty());
  EXPECT_TRUE(user.alertsShown().empty());
  EXPECT_TRUE(progress.empty());
}

}  // namespace
}  // namespace plotfeed::testing
