// SPDX-License-Identifier: GPL-3.0-or-later
// plotfeed-send --watch on a real folder with real inotify, against emulated
// cutters and serial ports: every job saved into the folder reaches the
// device whole and once, in order, and ends in sent/ or failed/.
#include "emulated_serial.h"
#include "emulated_usb.h"
#include "testbed.h"
#include "watch_fixture.h"
#include "WatchRecord.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using namespace watchtest;
using Names_ = std::vector<std::string>;

bool Has(const std::string& folder, const std::string& name) {
  struct stat info {};
  return lstat((folder + "/" + name).c_str(), &info) == 0;
}

size_t Count(const std::string& folder) { return Names(folder).size(); }

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Sizes that are whole USB writes, so that the cutter's bytes are the jobs'
// bytes with no filling between them.
constexpr size_t kSmall = 512;

// --- The order ---------------------------------------------------------------

TEST(WatchOrder, OldestFirstThenAsEachBecomesCompleteAndOnlyCompleteNames) {
  support::EmulatedUsb usb;
  support::EmulatedCutter& cutter = usb.Add(support::RolandCutter());
  const std::string folder = MakeFolder("hot");
  const std::string outside = MakeFolder("elsewhere");
  // There at the start, in an order that is not the names' order.
  const Bytes old = JobBytes(kSmall, 1), middle = JobBytes(kSmall, 2), recent = JobBytes(kSmall, 3);
  WriteFile(folder + "/b-old.plt", old);
  WriteFile(folder + "/c-middle.plt", middle);
  WriteFile(folder + "/a-recent.plt", recent);
  SetAge(folder + "/b-old.plt", 300);
  SetAge(folder + "/c-middle.plt", 200);
  SetAge(folder + "/a-recent.plt", 100);
  // Names that wait: hidden, or still under a temporary name.
  const Bytes partial = JobBytes(kSmall, 4);
  for (const char* name : {".hidden.plt", "upload.plt.part", "save.tmp", "backup.plt~"})
    WriteFile(folder + "/" + name, partial);

  Watch watch({"--watch", folder, "usb:1-1"}, folder);
  ASSERT_TRUE(watch.WaitUntilWatching());
  ASSERT_TRUE(WaitUntil([&] { return Count(folder + "/sent") == 3; }));

  // A job written slowly stays unsent while it is open; one moved in
  // meanwhile goes first.
  const Bytes slow = JobBytes(kSmall, 5), moved = JobBytes(kSmall, 6);
  const int writer = open((folder + "/slow.plt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(writer, 0);
  ASSERT_EQ(write(writer, slow.data(), kSmall / 2), ssize_t(kSmall / 2));
  WriteFile(outside + "/moved.plt", moved);
  ASSERT_EQ(rename((outside + "/moved.plt").c_str(), (folder + "/moved.plt").c_str()), 0);
  ASSERT_TRUE(WaitUntil([&] { return Has(folder + "/sent", "moved.plt"); }));
  std::this_thread::sleep_for(300ms);  // room for a wrong send of the open file
  EXPECT_TRUE(Has(folder, "slow.plt")) << "a file open for writing is not a job yet";
  ASSERT_EQ(write(writer, slow.data() + kSmall / 2, kSmall / 2), ssize_t(kSmall / 2));
  close(writer);
  ASSERT_TRUE(WaitUntil([&] { return Has(folder + "/sent", "slow.plt"); }));

  // A temporary name renamed to a plain one becomes a job.
  ASSERT_EQ(rename((folder + "/upload.plt.part").c_str(), (folder + "/upload.plt").c_str()), 0);
  ASSERT_TRUE(WaitUntil([&] { return Has(folder + "/sent", "upload.plt"); }));

  const support::ChildRun run = watch.Stop(SIGTERM);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(cutter.Bytes() == Joined({old, middle, recent, moved, slow, partial}));
  EXPECT_EQ(Names(folder), (Names_{".hidden.plt", "backup.plt~", "failed", "save.tmp", "sent"}));
  EXPECT_EQ(Names(folder + "/sent"),
            (Names_{"a-recent.plt", "b-old.plt", "c-middle.plt", "moved.plt", "slow.plt", "upload.plt"}));
  EXPECT_TRUE(ReadFile(folder + "/sent/slow.plt") == slow);
  const auto sent = LinesWith(run.out, "sent");
  ASSERT_EQ(sent.size(), 6u) << run.out;
  EXPECT_TRUE(Contains(sent[0], " sent 512/512 ") && Contains(sent[0], "s b-old.plt")) << sent[0];
  EXPECT_TRUE(Contains(sent[3], "s moved.plt")) << sent[3];
  EXPECT_TRUE(Contains(sent[4], "s slow.plt")) << sent[4];
}

TEST(WatchOrder, TheSameNameSavedAgainIsANewJobAndKeepsTheFirstInSent) {
  support::EmulatedUsb usb;
  support::EmulatedCutter& cutter = usb.Add(support::RolandCutter());
  const std::string folder = MakeFolder("hot");
  Watch watch({"--watch", folder, "usb:1-1"}, folder);
  ASSERT_TRUE(watch.WaitUntilWatching());
  const Bytes first = JobBytes(kSmall, 1), second = JobBytes(kSmall * 2, 2);
  WriteFile(folder + "/sign.plt", first);
  ASSERT_TRUE(WaitUntil([&] { return Count(folder + "/sent") == 1; }));
  WriteFile(folder + "/sign.plt", second);
  ASSERT_TRUE(WaitUntil([&] { return Count(folder + "/sent") == 2; }));
  const support::ChildRun run = watch.Stop(SIGINT);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(cutter.Bytes() == Joined({first, second}));
  const Names_ sent = Names(folder + "/sent");
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_TRUE(ReadFile(folder + "/sent/sign.plt") == first);
  const std::string renamed = sent[0] == "sign.plt" ? sent[1] : sent[0];
  // 20270103-091600-sign.plt
  EXPECT_EQ(renamed.size(), std::string("YYYYMMDD-HHMMSS-sign.plt").size()) << renamed;
  EXPECT_EQ(renamed.substr(15), "-sign.plt");
  EXPECT_TRUE(ReadFile(folder + "/sent/" + renamed) == second);
}

// --- Once, also across a restart ---------------------------------------------

TEST(WatchOnce, AStartAgainSendsNothingTwice) {
  support::EmulatedUsb usb;
  support::EmulatedCutter& cutter = usb.Add(support::RolandCutter());
  const std::string folder = MakeFolder("hot");
  const Bytes a = JobBytes(kSmall, 1), b = JobBytes(kSmall, 2), c = JobBytes(kSmall, 3);
  WriteFile(folder + "/a.plt", a);
  SetAge(folder + "/a.plt", 10);
  WriteFile(folder + "/b.plt", b);
  {
    Watch first({"--watch", folder, "usb:1-1"});
    ASSERT_TRUE(WaitUntil([&] { return Count(folder + "/sent") == 2; }));
    EXPECT_EQ(first.Stop(SIGTERM).status, 0);
  }
  Watch second({"--watch", folder, "usb:1-1"}, folder);
  ASSERT_TRUE(second.WaitUntilWatching());
  WriteFile(folder + "/c.plt", c);
  ASSERT_TRUE(WaitUntil([&] { return Count(folder + "/sent") == 3; }));
  const support::ChildRun run = second.Stop(SIGTERM);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(cutter.Bytes() == Joined({a, b, c}));
  EXPECT_EQ(LinesWith(run.out, "sent").size(), 1u) << run.out;
}

TEST(WatchOnce, AJobUnderWayWhenTheWatcherDiedIsMovedToFailedNotSentAgain) {
  support::EmulatedUsb usb;
  support::EmulatedCutter& cutter = usb.Add(support::RolandCutter());
  cutter.HoldEveryWrite(true);  // the cutter takes nothing: the job stays under way
  const std::string folder = MakeFolder("hot");
  const Bytes big = JobBytes(64 * 1024, 1);
  WriteFile(folder + "/big.plt", big);
  {
    Watch first({"--watch", folder, "usb:1-1"});
    ASSERT_TRUE(WaitUntil([&] { return cutter.SubmittedWrites() >= 1; }));
    EXPECT_EQ(first.Stop(SIGKILL).status, 128 + SIGKILL);  // no chance to tidy up
  }
  EXPECT_TRUE(Has(folder, "big.plt"));
  const int writesBefore = cutter.SubmittedWrites();
  cutter.HoldEveryWrite(false);

  Watch second({"--watch", folder, "usb:1-1"}, folder);
  ASSERT_TRUE(second.WaitUntilWatching());
  EXPECT_TRUE(Has(folder + "/failed", "big.plt")) << "dealt with before anything else";
  const Bytes next = JobBytes(kSmall, 2);
  WriteFile(folder + "/next.plt", next);
  ASSERT_TRUE(WaitUntil([&] { return Has(folder + "/sent", "next.plt"); }));
  const support::ChildRun run = second.Stop(SIGTERM);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(cutter.SubmittedWrites(), writesBefore + 2) << "only next.plt's two writes went";
  EXPECT_TRUE(cutter.Bytes() == next);
  EXPECT_TRUE(ReadFile(folder + "/failed/big.plt") == big);
  EXPECT_TRUE(Contains(ReadText(folder + "/failed/big.plt.reason"),
                       "File \xE2\x80\x9C"
                       "big.plt\xE2\x80\x9D: the watcher stopped while it was being sent; the "
                       "cutter may hold part of it"));
  EXPECT_EQ(LinesWith(run.out, "interrupted").size(), 1u) << run.out;
  EXPECT_EQ(Count(StateHome() + "/plotfeed/watch"), 0u) << "the journal is cleared once the job is moved";
}

// The journal as a watcher that stopped at each point leaves it: in the
// state folder, or in the hot folder, where earlier versions kept it.
struct JournalCase {
  const char* name;
  sender::JournalEntry::State state;
  bool savedAgain;     // the name holds a new file since
  bool oldPlace;       // .plotfeed-watch in the hot folder, as an earlier version wrote it
  const char* endsIn;  // where the job is after the start: "", "sent", "failed"
  const char* line;    // the word of its log line
};

class WatchJournal : public testing::TestWithParam<JournalCase> {};

std::string RealPath(const std::string& path) {
  char* real = realpath(path.c_str(), nullptr);
  const std::string text = real ? real : path;
  std::free(real);
  return text;
}

TEST_P(WatchJournal, AStartFinishesWhatTheLastWatchLeftAndSendsNothingTwice) {
  const std::string folder = MakeFolder("hot");
  const Bytes job = JobBytes(kSmall, 1);
  WriteFile(folder + "/job.plt", job);
  struct stat info {};
  ASSERT_EQ(stat((folder + "/job.plt").c_str(), &info), 0);
  const sender::JournalEntry entry{GetParam().state, sender::IdentityOf(info, "job.plt")};
  if (GetParam().oldPlace) {
    // The old journal's own format, as it was written.
    const std::string text = std::string("plotfeed-watch 1\n") +
                             (GetParam().state == sender::JournalEntry::State::kSent ? "sent " : "sending ") +
                             std::to_string(info.st_dev) + " " + std::to_string(info.st_ino) + " " +
                             std::to_string(info.st_size) + " " + std::to_string(info.st_mtim.tv_sec) + " " +
                             std::to_string(info.st_mtim.tv_nsec) + "\njob.plt";
    WriteFile(folder + "/" + sender::kOldJournalName, Bytes(text.begin(), text.end()));
  } else {
    std::string error;
    const auto journal = sender::Journal::Open(RealPath(folder), error);
    ASSERT_TRUE(journal) << error;
    ASSERT_TRUE(journal->Write(entry, error)) << error;
  }
  if (GetParam().savedAgain) {
    const std::string saved = folder + "/../job.plt";
    WriteFile(saved, JobBytes(kSmall, 2));
    ASSERT_EQ(rename(saved.c_str(), (folder + "/job.plt").c_str()), 0);
  }
  // No device: nothing can be sent, and nothing needs to be. A job that is
  // left waits for it, and so would the ready probe behind it.
  std::unique_ptr<Watch> watch;
  if (GetParam().savedAgain) {
    watch = std::make_unique<Watch>(std::vector<std::string>{"--watch", folder, "ttyUSB7"});
    ASSERT_TRUE(WaitUntil([&] { return Has(folder, "failed"); }));
    std::this_thread::sleep_for(1500ms);  // into its wait for the port
  } else {
    watch = std::make_unique<Watch>(std::vector<std::string>{"--watch", folder, "ttyUSB7"}, folder);
    ASSERT_TRUE(watch->WaitUntilWatching());
  }
  const support::ChildRun run = watch->Stop(SIGTERM);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_FALSE(Has(folder, sender::kOldJournalName)) << "an old journal is read once";
  EXPECT_EQ(Count(StateHome() + "/plotfeed/watch"), 0u) << "the journal is cleared";
  if (GetParam().oldPlace) {
    EXPECT_EQ(LinesWith(run.out, "journal:").size(), 1u) << run.out;
    EXPECT_TRUE(Contains(run.out, "is read this once and removed")) << run.out;
  }
  const std::string endsIn = GetParam().endsIn;
  if (endsIn.empty()) {
    EXPECT_TRUE(Has(folder, "job.plt")) << "a new job of the same name waits for its turn";
    EXPECT_EQ(Count(folder + "/sent") + Count(folder + "/failed"), 0u);
    EXPECT_EQ(LinesWith(run.out, "waiting").size(), 1u) << run.out;
    return;
  }
  EXPECT_FALSE(Has(folder, "job.plt"));
  EXPECT_TRUE(ReadFile(folder + "/" + endsIn + "/job.plt") == job);
  EXPECT_EQ(LinesWith(run.out, GetParam().line).size(), 1u) << run.out;
  EXPECT_EQ(LinesWith(run.out, "waiting").size(), 0u) << "nothing was left to send: " << run.out;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WatchJournal,
    testing::Values(JournalCase{"StoppedWhileSending", sender::JournalEntry::State::kSending, false, false, "failed",
                                "interrupted"},
                    JournalCase{"SentButNotMoved", sender::JournalEntry::State::kSent, false, false, "sent", "sent"},
                    JournalCase{"NameSavedAgainSince", sender::JournalEntry::State::kSending, true, false, "", ""},
                    JournalCase{"OldJournalStoppedWhileSending", sender::JournalEntry::State::kSending, false, true,
                                "failed", "interrupted"},
                    JournalCase{"OldJournalNameSavedAgainSince", sender::JournalEntry::State::kSending, true, true, "",
                                ""}),
    [](const testing::TestParamInfo<JournalCase>& info) { return std::string(info.param.name); });

// --- The device away -----------------------------------------------------------

std::vector<unsigned char> Received(support::EmulatedSerialPort& port, size_t count) {
  std::vector<unsigned char> got;
  WaitUntil([&] {
    for (unsigned char byte : port.ReceiveAvailable()) got.push_back(byte);
    return got.size() >= count;
  });
  return got;
}

TEST(WatchDeviceAway, AnUnpluggedPortIsWaitedForAndTheJobGoesWhenItIsBack) {
  const std::string id = "usb-Shop_Cutter_A600-if00-port0";
  auto port = std::make_unique<support::EmulatedSerialPort>(support::SerialPortKind::kUsbSerial, "ttyUSB0");
  ASSERT_TRUE(support::LinkSerialById(id, "ttyUSB0"));
  const std::string folder = MakeFolder("hot");
  const std::string target = "plotfeed:/serial/" + id + "?baud=115200";
  Watch watch({"--watch", folder, target}, folder);
  ASSERT_TRUE(watch.WaitUntilWatching());
  const Bytes first = JobBytes(1000, 1), second = JobBytes(1500, 2);
  WriteFile(folder + "/first.plt", first);
  EXPECT_TRUE(Received(*port, first.size()) == std::vector<unsigned char>(first.begin(), first.end()));
  ASSERT_TRUE(WaitUntil([&] { return Has(folder + "/sent", "first.plt"); }));

  port.reset();  // unplugged
  WriteFile(folder + "/second.plt", second);
  std::this_thread::sleep_for(2500ms);  // a few of its looks for the port
  EXPECT_TRUE(Has(folder, "second.plt"));
  EXPECT_EQ(Count(folder + "/failed"), 0u) << "a missing port is waited for, not a failure";

  // Back, under another kernel name.
  port = std::make_unique<support::EmulatedSerialPort>(support::SerialPortKind::kUsbSerial, "ttyUSB1");
  ASSERT_TRUE(support::LinkSerialById(id, "ttyUSB1"));
  EXPECT_TRUE(Received(*port, second.size()) == std::vector<unsigned char>(second.begin(), second.end()));
  ASSERT_TRUE(WaitUntil([&] { return Has(folder + "/sent", "second.plt"); }));
  const support::ChildRun run = watch.Stop(SIGTERM);
  EXPECT_EQ(run.status, 0) << run.err;
  const auto waits = LinesWith(run.out, "waiting");
  ASSERT_EQ(waits.size(), 1u) << "said once: " << run.out << run.err;
  EXPECT_TRUE(Contains(waits[0], " waiting " + target + ": not attached")) << waits[0];
  EXPECT_EQ(LinesWith(run.out, "ready").size(), 1u) << run.out;
  EXPECT_TRUE(port->ReceiveAvailable().empty()) << "nothing more went";
}

TEST(WatchDeviceAway, ACutterHeldByAnotherProgramIsWaitedForBeforeTheFirstByte) {
  support::EmulatedUsb usb;
  support::UsbDeviceModel model = support::RolandCutter();
  model.serialNumber = "R-7";
  support::EmulatedCutter& cutter = usb.Add(model);
  cutter.RefuseClaimsAsBusy(true);
  const std::string folder = MakeFolder("hot");
  Watch watch({"--watch", folder, "plotfeed:/usb/0b75:0302/serial/R-7"}, folder);
  ASSERT_TRUE(watch.WaitUntilWatching());
  const Bytes job = JobBytes(kSmall, 1);
  WriteFile(folder + "/job.plt", job);
  // Two rounds of the open's attempts, each ended as busy.
  ASSERT_TRUE(WaitUntil([&] { return cutter.ClaimAttempts() >= 6; }, 30s));
  EXPECT_TRUE(Has(folder, "job.plt"));
  cutter.RefuseClaimsAsBusy(false);
  ASSERT_TRUE(WaitUntil([&] { return Has(folder + "/sent", "job.plt"); }, 30s));
  const support::ChildRun run = watch.Stop(SIGTERM);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(cutter.Bytes() == job);
  const auto waits = LinesWith(run.out, "waiting");
  ASSERT_EQ(waits.size(), 1u) << run.out;
  EXPECT_TRUE(Contains(waits[0], " waiting plotfeed:/usb/0b75:0302/serial/R-7: USB cutter Roland-Test Cutter"))
      << waits[0];
  EXPECT_EQ(Count(folder + "/failed"), 0u);
}

// Two cutters that give one serial number: a target of the number alone
// names neither, so the job waits, and the log names the port URIs.
TEST(WatchDeviceAway, ASerialNumberTwoCuttersGiveIsWaitedOnWithThePortUris) {
  support::EmulatedUsb usb;
  support::UsbDeviceModel model = support::RolandCutter();
  model.serialNumber = "R-7";
  support::EmulatedCutter* cutters[] = {&usb.Add(model), &usb.Add(model)};
  const std::string folder = MakeFolder("hot");
  Watch watch({"--watch", folder, "plotfeed:/usb/0b75:0302/serial/R-7"}, folder);
  ASSERT_TRUE(watch.WaitUntilWatching());
  WriteFile(folder + "/job.plt", JobBytes(kSmall, 1));
  std::this_thread::sleep_for(2500ms);  // a few of its looks for the cutter
  const support::ChildRun run = watch.Stop(SIGTERM);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(Has(folder, "job.plt"));
  EXPECT_EQ(Count(folder + "/failed"), 0u);
  for (const support::EmulatedCutter* cutter : cutters) EXPECT_TRUE(cutter->Bytes().empty());
  const auto waits = LinesWith(run.out, "waiting");
  ASSERT_EQ(waits.size(), 1u) << run.out;
  EXPECT_TRUE(Contains(waits[0], " waiting plotfeed:/usb/0b75:0302/serial/R-7: the serial number"));
  EXPECT_TRUE(Contains(waits[0], "plotfeed:/usb/0b75:0302/port/1-1 or plotfeed:/usb/0b75:0302/port/1-2")) << waits[0];
}

TEST(WatchDeviceAway, AStopWhileWaitingLeavesTheJobForTheNextWatch) {
  const std::string folder = MakeFolder("hot");
  const Bytes job = JobBytes(kSmall, 1);
  WriteFile(folder + "/job.plt", job);
  Watch watch({"--watch", folder, "ttyUSB7"});
  ASSERT_TRUE(WaitUntil([&] { return Has(folder, "failed"); }));
  std::this_thread::sleep_for(1500ms);  // into its wait for the port
  const support::ChildRun run = watch.Stop(SIGTERM);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(ReadFile(folder + "/job.plt") == job);
  EXPECT_EQ(Count(folder + "/failed"), 0u);
  EXPECT_EQ(Count(StateHome() + "/plotfeed/watch"), 0u);
  EXPECT_EQ(LinesWith(run.out, "waiting").size(), 1u) << run.out;
}

// --- Signals -------------------------------------------------------------------

struct SignalCase {
  const char* name;
  int signal;
  bool duringJob;
  int status;
};

class WatchSignal : public testing::TestWithParam<SignalCase> {};

TEST_P(WatchSignal, EndsTheWatchAndAJobUnderWayGoesToFailedWithTheCount) {
  support::EmulatedUsb usb;
  support::EmulatedCutter& cutter = usb.Add(support::RolandCutter());
  cutter.SetLatency(20ms);
  const std::string folder = MakeFolder("hot");
  Watch watch({"--watch", folder, "usb:1-1"}, folder);
  ASSERT_TRUE(watch.WaitUntilWatching());
  const Bytes job = JobBytes(64 * 1024, 1);
  if (GetParam().duringJob) {
    WriteFile(folder + "/job.plt", job);
    ASSERT_TRUE(WaitUntil([&] { return cutter.Transfers().size() >= 4; }));
  }
  const support::ChildRun run = watch.Stop(GetParam().signal);
  ASSERT_TRUE(run.finished);
  EXPECT_EQ(run.status, GetParam().status) << run.err;
  EXPECT_FALSE(cutter.Claimed()) << "the cutter is given back";
  EXPECT_EQ(cutter.InFlight(), 0);
  if (!GetParam().duringJob) {
    EXPECT_EQ(cutter.SubmittedWrites(), 0);
    return;
  }
  const Bytes received = cutter.Bytes();
  EXPECT_LT(received.size(), job.size());
  EXPECT_TRUE(std::equal(received.begin(), received.end(), job.begin()));
  EXPECT_TRUE(ReadFile(folder + "/failed/job.plt") == job);
  const std::string reason = ReadText(folder + "/failed/job.plt.reason");
  EXPECT_TRUE(Contains(reason, std::string("stopped by ") + GetParam().name + " after " +
                                   std::to_string(received.size()) + " of 65536 bytes."))
      << reason;
  EXPECT_EQ(LinesWith(run.out, "stopped").size(), 1u) << run.out;
  EXPECT_EQ(Count(StateHome() + "/plotfeed/watch"), 0u);
}

INSTANTIATE_TEST_SUITE_P(Cases, WatchSignal,
                         testing::Values(SignalCase{"SIGTERM", SIGTERM, true, 143},
                                         SignalCase{"SIGINT", SIGINT, true, 130},
                                         SignalCase{"SIGHUP", SIGHUP, true, 143},
                                         SignalCase{"SIGTERM", SIGTERM, false, 0},
                                         SignalCase{"SIGHUP", SIGHUP, false, 0}),
                         [](const testing::TestParamInfo<SignalCase>& info) {
                           return std::string(info.param.name) + (info.param.duringJob ? "DuringAJob" : "WhenIdle");
                         });

// --- Jobs that fail --------------------------------------------------------------

enum class Change { kGrows, kShrinks, kRewritten };

struct ChangeCase {
  const char* name;
  Change change;
  size_t size;                        // of the job
  size_t transfers;                   // the cutter has taken this many writes when it changes
  std::chrono::milliseconds latency;  // of each write
};

class WatchChangedJob : public testing::TestWithParam<ChangeCase> {};

TEST_P(WatchChangedJob, FailsStopsTheWatchAndIsNotSentAgain) {
  support::EmulatedUsb usb;
  support::EmulatedCutter& cutter = usb.Add(support::RolandCutter());
  cutter.SetLatency(GetParam().latency);
  const std::string folder = MakeFolder("hot");
  const Bytes job = JobBytes(GetParam().size, 1), later = JobBytes(kSmall, 2);
  const std::string path = folder + "/cut.plt";
  WriteFile(path, job);
  SetAge(path, 10);
  WriteFile(folder + "/later.plt", later);
  Watch watch({"--watch", folder, "usb:1-1"});
  ASSERT_TRUE(WaitUntil([&] { return cutter.Transfers().size() >= GetParam().transfers; }));
  switch (GetParam().change) {
    case Change::kGrows: {
      const int fd = open(path.c_str(), O_WRONLY | O_APPEND);
      ASSERT_EQ(write(fd, job.data(), 1000), 1000);
      close(fd);
      break;
    }
    case Change::kShrinks:
      ASSERT_EQ(truncate(path.c_str(), 4096), 0);
      break;
    case Change::kRewritten: {
      // In place, its size kept, ahead of what the cutter has.
      const int fd = open(path.c_str(), O_WRONLY);
      ASSERT_EQ(pwrite(fd, later.data(), 64, job.size() - 100), 64);
      close(fd);
      break;
    }
  }
  const support::ChildRun run = watch.Wait();
  ASSERT_TRUE(run.finished);
  EXPECT_EQ(run.status, 1) << run.err;
  EXPECT_TRUE(Has(folder + "/failed", "cut.plt"));
  const std::string reason = ReadText(folder + "/failed/cut.plt.reason");
  EXPECT_TRUE(Contains(reason,
                       "File \xE2\x80\x9C"
                       "cut.plt\xE2\x80\x9D changed while it was being sent: the cutter has "))
      << reason;
  EXPECT_TRUE(Contains(run.err, "changed while it was being sent")) << run.err;
  EXPECT_TRUE(Has(folder, "later.plt")) << "the watch stopped: the next job waits";
  const Bytes received = cutter.Bytes();
  EXPECT_LE(received.size(), job.size() + 1000 + 32) << "what the file held, and the last write's filling";
  EXPECT_EQ(LinesWith(run.out, "failed").size(), 1u) << run.out;
  EXPECT_EQ(LinesWith(run.out, "sent").size(), 0u) << run.out;
}

// A job of 2 KiB is read to its end while its first write is in flight: a
// change after that shows only in the last look, once the cutter has
// taken the last byte.
INSTANTIATE_TEST_SUITE_P(Cases, WatchChangedJob,
                         testing::Values(ChangeCase{"Grows", Change::kGrows, 40 * 1024, 8, 20ms},
                                         ChangeCase{"Shrinks", Change::kShrinks, 40 * 1024, 8, 20ms},
                                         ChangeCase{"Rewritten", Change::kRewritten, 40 * 1024, 8, 20ms},
                                         ChangeCase{"RewrittenAfterItsLastRead", Change::kRewritten, 2 * 1024, 2,
                                                    60ms}),
                         [](const testing::TestParamInfo<ChangeCase>& info) { return std::string(info.param.name); });

TEST(WatchFailedJob, AfterFailureContinueGoesOnWithTheNextJob) {
  support::EmulatedUsb usb;
  support::EmulatedCutter& cutter = usb.Add(support::RolandCutter());
  cutter.ArmFault(support::UsbFault::kStall);
  const std::string folder = MakeFolder("hot");
  const Bytes bad = JobBytes(kSmall, 1), good = JobBytes(kSmall, 2);
  WriteFile(folder + "/bad.plt", bad);
  SetAge(folder + "/bad.plt", 10);
  WriteFile(folder + "/good.plt", good);
  Watch watch({"--after-failure", "continue", "--watch", folder, "usb:1-1"});
  ASSERT_TRUE(WaitUntil([&] { return Has(folder + "/sent", "good.plt"); }));
  const support::ChildRun run = watch.Stop(SIGTERM);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(ReadFile(folder + "/failed/bad.plt") == bad);
  const std::string reason = ReadText(folder + "/failed/bad.plt.reason");
  EXPECT_EQ(reason.rfind("USB cutter Roland-Test Cutter: ", 0), 0u) << reason;
  EXPECT_TRUE(Contains(reason, " of 512 bytes had been sent.")) << reason;
  EXPECT_TRUE(std::equal(good.begin(), good.end(), cutter.Bytes().end() - std::ptrdiff_t(good.size())));
}

TEST(WatchFailedJob, ByDefaultTheWatchEndsWithOneAndTheReason) {
  support::EmulatedUsb usb;
  support::EmulatedCutter& cutter = usb.Add(support::RolandCutter());
  cutter.ArmFault(support::UsbFault::kFail);
  const std::string folder = MakeFolder("hot");
  WriteFile(folder + "/bad.plt", JobBytes(kSmall, 1));
  Watch watch({"--watch", folder, "usb:1-1"});
  const support::ChildRun run = watch.Wait();
  ASSERT_TRUE(run.finished);
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(Contains(run.err, "plotfeed-send: USB cutter Roland-Test Cutter: ")) << run.err;
  EXPECT_TRUE(Has(folder + "/failed", "bad.plt.reason"));
}

// --- What is not a job -------------------------------------------------------------

TEST(WatchNotAJob, AFifoALinkAndAnEmptyFileGoToFailedUnreadAndTheWatchGoesOn) {
  support::EmulatedUsb usb;
  support::EmulatedCutter& cutter = usb.Add(support::RolandCutter());
  const std::string folder = MakeFolder("hot");
  // A FIFO opened for reading would wait for a writer for ever.
  ASSERT_EQ(mkfifo((folder + "/pipe.plt").c_str(), 0644), 0);
  SetAge(folder + "/pipe.plt", 20);
  WriteFile(folder + "/empty.plt", {});
  SetAge(folder + "/empty.plt", 10);
  Watch watch({"--watch", folder, "usb:1-1"}, folder);
  ASSERT_TRUE(watch.WaitUntilWatching());
  EXPECT_EQ(Count(folder + "/failed"), 4u) << "the FIFO and the empty file, each with its reason";
  // One that appears while watched, pointing out of the folder.
  ASSERT_EQ(symlink("/etc/passwd", (folder + "/secret.plt").c_str()), 0);
  const Bytes job = JobBytes(kSmall, 1);
  WriteFile(folder + "/job.plt", job);
  ASSERT_TRUE(WaitUntil([&] { return Has(folder + "/sent", "job.plt"); }));
  const support::ChildRun run = watch.Stop(SIGTERM);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(cutter.Bytes() == job) << "only the job went";
  EXPECT_EQ(Names(folder + "/failed"), (Names_{"empty.plt", "empty.plt.reason", "pipe.plt", "pipe.plt.reason",
                                               "secret.plt", "secret.plt.reason"}));
  struct stat info {};
  ASSERT_EQ(lstat((folder + "/failed/secret.plt").c_str(), &info), 0);
  EXPECT_TRUE(S_ISLNK(info.st_mode)) << "the link itself is moved";
  EXPECT_TRUE(Contains(ReadText(folder + "/failed/pipe.plt.reason"), "is a FIFO"));
  EXPECT_TRUE(Contains(ReadText(folder + "/failed/secret.plt.reason"), "is a symbolic link"));
  EXPECT_EQ(ReadText(folder + "/failed/empty.plt.reason"),
            "File \xE2\x80\x9C"
            "empty.plt\xE2\x80\x9D is empty: nothing was sent.\n");
  EXPECT_EQ(LinesWith(run.out, "empty").size(), 1u) << run.out;
  EXPECT_EQ(LinesWith(run.out, "refused").size(), 2u) << run.out;
}

// --- Folder faults -------------------------------------------------------------------

struct FolderCase {
  const char* name;
  const char* says;
};

class WatchFolderFault : public testing::TestWithParam<FolderCase> {};

TEST_P(WatchFolderFault, ExitsOneWithTheReasonAndSendsNothing) {
  support::EmulatedUsb usb;
  support::EmulatedCutter& cutter = usb.Add(support::RolandCutter());
  const std::string name = GetParam().name;
  std::string folder = MakeFolder("hot");
  WriteFile(folder + "/job.plt", JobBytes(kSmall, 1));
  if (name == "Missing") folder += "/nothing-here";
  if (name == "NotAFolder") folder += "/job.plt";
  if (name == "SentIsAFile") WriteFile(folder + "/sent", {});
  if (name == "FailedIsALink") {
    ASSERT_EQ(symlink("/tmp", (folder + "/failed").c_str()), 0);
  }
  if (name == "Unreadable" || name == "SentNotWritable") {
    if (geteuid() == 0) {
      GTEST_SKIP() << "root reads and writes folders whatever their mode";
    }
    if (name == "Unreadable") chmod(folder.c_str(), 0300);
    if (name == "SentNotWritable") mkdir((folder + "/sent").c_str(), 0555);
  }
  Watch watch({"--watch", folder, "usb:1-1"});
  const support::ChildRun run = watch.Wait();
  chmod(folder.c_str(), 0755);
  ASSERT_TRUE(run.finished);
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(Contains(run.err, GetParam().says)) << run.err;
  EXPECT_EQ(cutter.SubmittedWrites(), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, WatchFolderFault,
                         testing::Values(FolderCase{"Missing", "cannot open the folder"},
                                         FolderCase{"NotAFolder", "is not a folder"},
                                         FolderCase{"Unreadable", "Permission denied"},
                                         FolderCase{"SentIsAFile", "/sent\xE2\x80\x9D is not a folder"},
                                         FolderCase{"FailedIsALink", "/failed\xE2\x80\x9D is not a folder"},
                                         FolderCase{"SentNotWritable", "cannot put files into the folder"}),
                         [](const testing::TestParamInfo<FolderCase>& info) { return std::string(info.param.name); });

struct GoneCase {
  const char* name;
  bool moved;
};

class WatchFolderGone : public testing::TestWithParam<GoneCase> {};

TEST_P(WatchFolderGone, EndsWithOneInsteadOfWatchingNothing) {
  support::EmulatedUsb usb;
  usb.Add(support::RolandCutter());
  const std::string folder = MakeFolder("hot");
  Watch watch({"--watch", folder, "usb:1-1"}, folder);
  ASSERT_TRUE(watch.WaitUntilWatching());
  if (GetParam().moved) {
    ASSERT_EQ(rename(folder.c_str(), (folder + "-old").c_str()), 0);
  } else {
    ASSERT_EQ(rmdir((folder + "/sent").c_str()), 0);
    ASSERT_EQ(rmdir((folder + "/failed").c_str()), 0);
    ASSERT_EQ(rmdir(folder.c_str()), 0);
  }
  const support::ChildRun run = watch.Wait();
  ASSERT_TRUE(run.finished);
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(Contains(run.err, "was removed or moved away while it was watched")) << run.err;
}

INSTANTIATE_TEST_SUITE_P(Cases, WatchFolderGone,
                         testing::Values(GoneCase{"Removed", false}, GoneCase{"MovedAway", true}),
                         [](const testing::TestParamInfo<GoneCase>& info) { return std::string(info.param.name); });

TEST(WatchFolderBusy, ASecondWatcherOnTheSameFolderIsRefused) {
  support::EmulatedUsb usb;
  usb.Add(support::RolandCutter());
  const std::string folder = MakeFolder("hot");
  Watch first({"--watch", folder, "usb:1-1"}, folder);
  ASSERT_TRUE(first.WaitUntilWatching());
  Watch second({"--watch", folder, "usb:1-1"});
  const support::ChildRun refused = second.Wait();
  EXPECT_EQ(refused.status, 1);
  EXPECT_TRUE(Contains(refused.err, "is watched by another plotfeed-send already")) << refused.err;
  EXPECT_EQ(first.Stop(SIGTERM).status, 0);
}

// --- When a job is complete -------------------------------------------------------

// How programs save a job: each writer puts `jobs` into the folder as
// sign-N.plt, in that order.
using Writer = void (*)(const std::string& folder, const std::string& outside, const std::vector<Bytes>& jobs);

std::string JobName(size_t i) { return "sign-" + std::to_string(i) + ".plt"; }

void Append(const std::string& path, const std::uint8_t* bytes, size_t size) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(write(fd, bytes, size), ssize_t(size));
  close(fd);
}

// GLib's g_file_set_contents, and many editors: NAME.XXXXXX, closed,
// synced, renamed.
void SaveThroughGLibTemporary(const std::string& folder, const std::string&, const std::vector<Bytes>& jobs) {
  for (size_t i = 0; i < jobs.size(); ++i) {
    const std::string temporary = folder + "/" + JobName(i) + ".Q7xk2" + char('a' + i);
    WriteFile(temporary, jobs[i]);
    std::this_thread::sleep_for(100ms);
    ASSERT_EQ(rename(temporary.c_str(), (folder + "/" + JobName(i)).c_str()), 0);
  }
}

// A temporary name no rule knows (six lower-case letters), closed a while
// before the rename (the program syncs it first): the settle time alone
// keeps it from being sent, as it is renamed well within it.
void SaveThroughUnknownTemporary(const std::string& folder, const std::string&, const std::vector<Bytes>& jobs) {
  for (size_t i = 0; i < jobs.size(); ++i) {
    const std::string temporary = folder + "/" + JobName(i) + ".saving";
    WriteFile(temporary, jobs[i]);
    std::this_thread::sleep_for(100ms);
    ASSERT_EQ(rename(temporary.c_str(), (folder + "/" + JobName(i)).c_str()), 0);
  }
}

// t=$(mktemp -p FOLDER); cat job > "$t"; mv "$t" FOLDER/NAME
void SaveThroughMktemp(const std::string& folder, const std::string&, const std::vector<Bytes>& jobs) {
  for (size_t i = 0; i < jobs.size(); ++i) {
    const std::string temporary = folder + "/tmp.Zx81Qa0pL" + char('a' + i);
    const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    ASSERT_GE(fd, 0);
    close(fd);
    std::this_thread::sleep_for(50ms);  // the shell's next command
    WriteFile(temporary, jobs[i]);
    ASSERT_EQ(rename(temporary.c_str(), (folder + "/" + JobName(i)).c_str()), 0);
  }
}

// open, append, close, again and again, the gaps shorter than the settle time.
void AppendInManyOpens(const std::string& folder, const std::string&, const std::vector<Bytes>& jobs) {
  for (size_t i = 0; i < jobs.size(); ++i) {
    for (size_t at = 0; at < jobs[i].size(); at += 8) {
      Append(folder + "/" + JobName(i), jobs[i].data() + at, 8);
      std::this_thread::sleep_for(10ms);
    }
  }
}

// ln job FOLDER/NAME: the file appears whole, and is never closed there.
void LinkIn(const std::string& folder, const std::string& outside, const std::vector<Bytes>& jobs) {
  for (size_t i = 0; i < jobs.size(); ++i) {
    WriteFile(outside + "/" + JobName(i), jobs[i]);
    ASSERT_EQ(link((outside + "/" + JobName(i)).c_str(), (folder + "/" + JobName(i)).c_str()), 0);
  }
}

struct CompleteCase {
  const char* name;
  Writer writer;
  const char* settle;
  size_t jobs;
};

class WatchComplete : public testing::TestWithParam<CompleteCase> {};

TEST_P(WatchComplete, EachJobIsSentOnceWholeUnderItsOwnName) {
  support::EmulatedUsb usb;
  support::EmulatedCutter& cutter = usb.Add(support::RolandCutter());
  const std::string folder = MakeFolder("hot");
  const std::string outside = MakeFolder("elsewhere");
  std::vector<Bytes> jobs;
  for (size_t i = 0; i < GetParam().jobs; ++i) jobs.push_back(JobBytes(kSmall * (i % 2 + 1), unsigned(i + 1)));
  Watch watch({"--settle", GetParam().settle, "--watch", folder, "usb:1-1"}, folder);
  ASSERT_TRUE(watch.WaitUntilWatching());
  GetParam().writer(folder, outside, jobs);
  ASSERT_TRUE(WaitUntil([&] { return Count(folder + "/sent") == jobs.size(); }));
  std::this_thread::sleep_for(700ms);  // room for a wrong second send
  const support::ChildRun run = watch.Stop(SIGTERM);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(cutter.Bytes() == Joined(jobs)) << cutter.Bytes().size() << " bytes for " << Joined(jobs).size();
  Names_ names;
  for (size_t i = 0; i < jobs.size(); ++i) {
    names.push_back(JobName(i));
    EXPECT_TRUE(ReadFile(folder + "/sent/" + JobName(i)) == jobs[i]) << JobName(i);
  }
  std::sort(names.begin(), names.end());
  EXPECT_EQ(Names(folder + "/sent"), names);
  EXPECT_EQ(Names(folder), (Names_{"failed", "sent"}));
  EXPECT_EQ(Count(folder + "/failed"), 0u);
  const auto sent = LinesWith(run.out, "sent");
  ASSERT_EQ(sent.size(), jobs.size()) << run.out;
  for (size_t i = 0; i < jobs.size(); ++i) {
    const std::string whole = std::to_string(jobs[i].size()) + "/" + std::to_string(jobs[i].size());
    EXPECT_TRUE(Contains(sent[i], " sent " + whole + " ") && Contains(sent[i], "s " + JobName(i))) << sent[i];
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, WatchComplete,
                         // With no settle time the names alone keep the temporary files back.
                         testing::Values(CompleteCase{"GLibTemporary", &SaveThroughGLibTemporary, "0", 6},
                                         CompleteCase{"UnknownTemporary", &SaveThroughUnknownTemporary, "0.5", 6},
                                         CompleteCase{"Mktemp", &SaveThroughMktemp, "0", 2},
                                         CompleteCase{"AppendsInManyOpens", &AppendInManyOpens, "0.5", 2},
                                         CompleteCase{"HardLink", &LinkIn, kTestSettle, 2}),
                         [](const testing::TestParamInfo<CompleteCase>& info) { return std::string(info.param.name); });

TEST(WatchComplete, AFileStillBeingWrittenAtTheStartIsSentWholeOnceItsWriterIsDone) {
  support::EmulatedUsb usb;
  support::EmulatedCutter& cutter = usb.Add(support::RolandCutter());
  const std::string folder = MakeFolder("hot");
  const Bytes job = JobBytes(kSmall, 1);
  // One open, a few bytes every 50 ms, with pauses longer than the settle
  // time: only the open descriptor shows that it is not done.
  // (Not handed on to the watcher, which would then be a writer itself.)
  const int writer = open((folder + "/slow.plt").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  ASSERT_GE(writer, 0);
  ASSERT_EQ(write(writer, job.data(), 19), 19);
  Watch watch({"--watch", folder, "usb:1-1"}, folder);
  ASSERT_TRUE(watch.WaitUntilWatching());
  for (size_t at = 19; at < job.size(); at += 31) {
    ASSERT_EQ(write(writer, job.data() + at, std::min<size_t>(31, job.size() - at)),
              ssize_t(std::min<size_t>(31, job.size() - at)));
    std::this_thread::sleep_for(at % 93 == 19 ? 400ms : 50ms);
  }
  EXPECT_TRUE(Has(folder, "slow.plt")) << "not sent while it is open for writing";
  EXPECT_EQ(cutter.SubmittedWrites(), 0);
  close(writer);
  ASSERT_TRUE(WaitUntil([&] { return Has(folder + "/sent", "slow.plt"); }));
  const support::ChildRun run = watch.Stop(SIGTERM);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(cutter.Bytes() == job);
  EXPECT_TRUE(ReadFile(folder + "/sent/slow.plt") == job);
  const auto sent = LinesWith(run.out, "sent");
  ASSERT_EQ(sent.size(), 1u) << run.out;
  EXPECT_TRUE(Contains(sent[0], " sent 512/512 ")) << sent[0];
}

TEST(WatchComplete, AJobSavedOverBeforeItsFirstByteIsNotSentAndTheWatchGoesOn) {
  support::EmulatedUsb usb;
  support::EmulatedCutter& cutter = usb.Add(support::RolandCutter());
  cutter.RefuseClaimsAsBusy(true);
  const std::string folder = MakeFolder("hot");
  Watch watch({"--watch", folder, "usb:1-1"}, folder);
  ASSERT_TRUE(watch.WaitUntilWatching());
  const Bytes first = JobBytes(kSmall, 1), second = JobBytes(kSmall * 2, 2);
  WriteFile(folder + "/sign.plt", first);
  // The watcher has the first file open, and waits for the cutter.
  ASSERT_TRUE(WaitUntil([&] { return cutter.ClaimAttempts() >= 1; }));
  const std::string saved = MakeFolder("elsewhere") + "/sign.plt";
  WriteFile(saved, second);
  ASSERT_EQ(rename(saved.c_str(), (folder + "/sign.plt").c_str()), 0);
  cutter.RefuseClaimsAsBusy(false);
  ASSERT_TRUE(WaitUntil([&] { return Has(folder + "/sent", "sign.plt"); }, 30s));
  EXPECT_TRUE(watch.Running()) << "nothing went, so nothing stops the watch";
  const support::ChildRun run = watch.Stop(SIGTERM);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(cutter.Bytes() == second) << "only the file saved last";
  EXPECT_TRUE(ReadFile(folder + "/sent/sign.plt") == second);
  EXPECT_EQ(Count(folder + "/failed"), 0u);
  EXPECT_EQ(LinesWith(run.out, "failed").size(), 0u) << run.out;
}

// --- A busy cutter ------------------------------------------------------------------

TEST(WatchBusyCutter, TheWaitIsSaidAtOnceAndAStopLeavesTheJobForTheNextWatch) {
  support::EmulatedUsb usb;
  support::EmulatedCutter& cutter = usb.Add(support::RolandCutter());
  cutter.RefuseClaimsAsBusy(true);
  const std::string folder = MakeFolder("hot");
  Watch watch({"--watch", folder, "usb:1-1"}, folder);
  ASSERT_TRUE(watch.WaitUntilWatching());
  const Bytes job = JobBytes(4, 1);
  WriteFile(folder + "/job.plt", job);
  // Well before the open's attempts are used up.
  ASSERT_TRUE(WaitUntil([&] { return cutter.ClaimAttempts() >= 2; }));
  const support::ChildRun run = watch.Stop(SIGTERM);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(ReadFile(folder + "/job.plt") == job) << "nothing was sent: the job stays";
  EXPECT_EQ(Count(folder + "/failed"), 0u);
  EXPECT_EQ(Count(folder + "/sent"), 0u);
  EXPECT_EQ(cutter.SubmittedWrites(), 0);
  const auto waits = LinesWith(run.out, "waiting");
  ASSERT_EQ(waits.size(), 1u) << run.out;
  EXPECT_TRUE(Contains(waits[0], " waiting usb:1-1: USB cutter Roland-Test Cutter")) << waits[0];
  EXPECT_EQ(LinesWith(run.out, "ready").size(), 0u) << "the cutter never was: " << run.out;
  const auto stopped = LinesWith(run.out, "stopped");
  ASSERT_EQ(stopped.size(), 1u) << run.out;
  EXPECT_TRUE(Contains(stopped[0], " stopped watching: SIGTERM")) << "no job was stopped: " << stopped[0];
  EXPECT_EQ(Count(StateHome() + "/plotfeed/watch"), 0u) << "no journal for a job that never started";
}

// --- At rest ----------------------------------------------------------------------------

long VoluntarySwitches(pid_t pid) {
  std::istringstream status(ReadText("/proc/" + std::to_string(pid) + "/status"));
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("voluntary_ctxt_switches:", 0) == 0) return std::stol(line.substr(24));
  return -1;
}

TEST(WatchAtRest, TheWatcherSleepsUntilSomethingHappensAndASignalStillEndsIt) {
  const std::string folder = MakeFolder("hot");
  Watch watch({"--watch", folder, "usb:1-1"}, folder);
  ASSERT_TRUE(watch.WaitUntilWatching());
  std::this_thread::sleep_for(300ms);  // the probe's move is behind it
  const long before = VoluntarySwitches(watch.Pid());
  ASSERT_GE(before, 0);
  std::this_thread::sleep_for(2500ms);
  EXPECT_EQ(VoluntarySwitches(watch.Pid()), before) << "the watcher woke while nothing happened";
  const support::ChildRun run = watch.Stop(SIGTERM);
  ASSERT_TRUE(run.finished);
  EXPECT_EQ(run.status, 0) << run.err;
}

// --- What folder writers cannot do ----------------------------------------------------

enum class Plant { kFolder, kLink, kFifo, kHardLink };

struct PlantCase {
  const char* name;
  const char* where;  // the name in the hot folder
  Plant plant;
  bool logged;  // the log says what it found
};

class WatchPlanted : public testing::TestWithParam<PlantCase> {};

TEST_P(WatchPlanted, NothingUnderTheJournalsOldNamesStopsOrSteersTheWatch) {
  support::EmulatedUsb usb;
  support::EmulatedCutter& cutter = usb.Add(support::RolandCutter());
  const std::string folder = MakeFolder("hot");
  const std::string outside = MakeFolder("home") + "/.profile";
  const std::string profile = "# the user's own\n";
  WriteFile(outside, Bytes(profile.begin(), profile.end()));
  const std::string path = folder + "/" + GetParam().where;
  switch (GetParam().plant) {
    case Plant::kFolder:
      ASSERT_EQ(mkdir(path.c_str(), 0777), 0);
      break;
    case Plant::kLink:
      ASSERT_EQ(symlink(outside.c_str(), path.c_str()), 0);
      break;
    case Plant::kFifo:
      ASSERT_EQ(mkfifo(path.c_str(), 0666), 0);
      break;
    case Plant::kHardLink:
      ASSERT_EQ(link(outside.c_str(), path.c_str()), 0);
      break;
  }
  struct stat planted {};
  ASSERT_EQ(lstat(path.c_str(), &planted), 0);
  // Twice: a start after one with the plant there goes as well.
  for (int round = 0; round < 2; ++round) {
    Watch watch({"--watch", folder, "usb:1-1"}, folder);
    ASSERT_TRUE(watch.WaitUntilWatching());
    const Bytes job = JobBytes(kSmall, unsigned(round + 1));
    WriteFile(folder + "/job.plt", job);
    ASSERT_TRUE(WaitUntil([&] { return !Has(folder, "job.plt"); }));
    const support::ChildRun run = watch.Stop(SIGTERM);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(LinesWith(run.out, "sent").size(), 1u) << run.out;
    EXPECT_EQ(LinesWith(run.out, "journal:").size(), GetParam().logged ? 1u : 0u) << run.out;
  }
  EXPECT_TRUE(cutter.Bytes() == Joined({JobBytes(kSmall, 1), JobBytes(kSmall, 2)}));
  EXPECT_EQ(ReadText(outside), profile) << "the linked file is untouched";
  struct stat now {};
  ASSERT_EQ(lstat(path.c_str(), &now), 0);
  EXPECT_EQ(now.st_ino, planted.st_ino);
  EXPECT_EQ(now.st_mode, planted.st_mode);
}

INSTANTIATE_TEST_SUITE_P(Cases, WatchPlanted,
                         testing::Values(PlantCase{"FolderAsJournal", ".plotfeed-watch", Plant::kFolder, true},
                                         PlantCase{"LinkAsJournal", ".plotfeed-watch", Plant::kLink, true},
                                         PlantCase{"FifoAsJournal", ".plotfeed-watch", Plant::kFifo, true},
                                         PlantCase{"HardLinkAsJournal", ".plotfeed-watch", Plant::kHardLink, true},
                                         PlantCase{"FolderAsNewJournal", ".plotfeed-watch.new", Plant::kFolder, false},
                                         PlantCase{"LinkAsNewJournal", ".plotfeed-watch.new", Plant::kLink, false},
                                         PlantCase{"FifoAsNewJournal", ".plotfeed-watch.new", Plant::kFifo, false},
                                         PlantCase{"HardLinkAsNewJournal", ".plotfeed-watch.new", Plant::kHardLink,
                                                   false}),
                         [](const testing::TestParamInfo<PlantCase>& info) { return std::string(info.param.name); });

TEST(WatchShared, AnotherUsersJobInAStickyFolderIsLeftAloneAndTheWatchGoesOn) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root: the test gives files to two other users";
  constexpr uid_t kWatcher = 65534, kOther = 65533;
  // The watcher, as another user, must reach the folder and its own state.
  const char* tmp = std::getenv("TMPDIR");
  ASSERT_EQ(chmod(tmp, 0711), 0);
  const std::string folder = MakeFolder("shared");
  ASSERT_EQ(chmod(folder.c_str(), 01777), 0);
  const std::string state = MakeFolder("watcher-state");
  ASSERT_EQ(chown(state.c_str(), kWatcher, kWatcher), 0);
  WriteFile(folder + "/theirs.plt", JobBytes(kSmall, 1));
  ASSERT_EQ(chown((folder + "/theirs.plt").c_str(), kOther, kOther), 0);
  SetAge(folder + "/theirs.plt", 20);
  // The watcher's own: empty, so that it goes to failed/ without a device.
  WriteFile(folder + "/mine.plt", {});
  ASSERT_EQ(chown((folder + "/mine.plt").c_str(), kWatcher, kWatcher), 0);
  SetAge(folder + "/mine.plt", 10);

  support::ChildOptions options;
  options.environment = {{"XDG_STATE_HOME", state}};
  const std::string user = std::to_string(kWatcher);
  Watch watch({"--watch", folder, "ttyUSB7"}, options,
              {"/usr/bin/setpriv", "--reuid=" + user, "--regid=" + user, "--clear-groups", "--"});
  ASSERT_TRUE(WaitUntil([&] { return Has(folder + "/failed", "mine.plt") || !watch.Running(); }));
  const support::ChildRun run = watch.Stop(SIGTERM);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(Has(folder, "theirs.plt")) << "left where it is";
  EXPECT_EQ(Names(folder + "/failed"), (Names_{"mine.plt", "mine.plt.reason"}));
  const auto left = LinesWith(run.out, "left");
  ASSERT_EQ(left.size(), 1u) << run.out;
  EXPECT_TRUE(Contains(left[0], " left 0/512 ") && Contains(left[0], "s theirs.plt")) << left[0];
  EXPECT_TRUE(Contains(run.err, "belongs to another user")) << run.err;
  EXPECT_EQ(LinesWith(run.out, "waiting").size(), 0u) << "the device was never needed: " << run.out;
}

// --- Many at once ------------------------------------------------------------------------

TEST(WatchMany, AThousandJobsSavedAtOnceGoInOrderEachOnce) {
  support::EmulatedUsb usb;
  support::EmulatedCutter& cutter = usb.Add(support::RolandCutter());
  const std::string folder = MakeFolder("hot");
  constexpr int kJobs = 1000;
  Watch watch({"--quiet", "--watch", folder, "usb:1-1"}, folder);
  ASSERT_TRUE(watch.WaitUntilWatching());
  std::vector<Bytes> jobs;
  for (int i = 0; i < kJobs; ++i) {
    jobs.push_back(JobBytes(256, unsigned(i)));
    char name[32];
    std::snprintf(name, sizeof name, "/job-%04d", kJobs - i);  // names in the other order
    WriteFile(folder + name, jobs.back());
  }
  ASSERT_TRUE(WaitUntil([&] { return Count(folder + "/sent") == size_t(kJobs); }, 120s));
  const support::ChildRun run = watch.Stop(SIGTERM);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "") << "--quiet";
  EXPECT_EQ(cutter.Transfers().size(), size_t(kJobs));
  EXPECT_TRUE(cutter.Bytes() == Joined(jobs)) << "in the order they were saved";
}

// --- The config file of the systemd unit ------------------------------------------------

TEST(WatchConfig, TheUnitsConfigFileNamesFolderTargetAndQuiet) {
  support::EmulatedUsb usb;
  support::EmulatedCutter& cutter = usb.Add(support::RolandCutter());
  const std::string folder = MakeFolder("hot");
  const std::string config = MakeFolder("config") + "/watch-shop.conf";
  const std::string text = "# the shop's cutter\nFOLDER=\"" + folder + "\"\nTARGET = usb:1-1\nQUIET=yes\n";
  WriteFile(config, Bytes(text.begin(), text.end()));
  Watch watch({"--watch-config", config}, folder);
  ASSERT_TRUE(watch.WaitUntilWatching());
  const Bytes job = JobBytes(kSmall, 1);
  WriteFile(folder + "/job.plt", job);
  ASSERT_TRUE(WaitUntil([&] { return Has(folder + "/sent", "job.plt"); }));
  const support::ChildRun run = watch.Stop(SIGTERM);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "");
  EXPECT_TRUE(cutter.Bytes() == job);
}

}  // namespace
