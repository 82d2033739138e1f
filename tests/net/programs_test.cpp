// SPDX-License-Identifier: GPL-3.0-or-later
// The three send programs with a network cutter, run as a person, a service
// or the print server runs them, against loopback cutters the tests start:
// what arrives, the exit status and what the programs say.
#include "BackendJob.h"
#include "StatusLines.h"
#include "child_run.h"
#include "job_file.h"
#include "loopback_cutter.h"
#include "watch_fixture.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <thread>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

using namespace nettest;
using Clock = std::chrono::steady_clock;

Bytes Pattern(std::size_t size) {
  Bytes job(size);
  for (std::size_t i = 0; i < size; ++i) job[i] = std::uint8_t((i * 7 + i / 509) & 0xFF);
  return job;
}

using support::WriteJob;

support::ChildRun Send(const std::vector<std::string>& args, support::ChildOptions options = {}) {
  std::vector<std::string> argv = {PLOTFEED_SEND};
  argv.insert(argv.end(), args.begin(), args.end());
  return support::RunChild(argv, options);
}

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// --- plotfeed-send DEVICE FILE ----------------------------------------------

struct WholeCase {
  const char* name;
  const char* address;
  bool listedForm;  // plotfeed:/socket/ rather than socket://
  friend void PrintTo(const WholeCase& row, std::ostream* out) { *out << row.name; }
};

class NetSenderWholeJob : public testing::TestWithParam<WholeCase> {};

TEST_P(NetSenderWholeJob, ThreeMegabytesArriveByteForByte) {
  LoopbackCutter cutter({}, GetParam().address);
  const Bytes job = Pattern(3 * 1000 * 1000);
  std::string uri = cutter.Uri();
  if (GetParam().listedForm) uri = "plotfeed:/socket/" + uri.substr(std::string("socket://").size());
  const support::ChildRun run = Send({uri, WriteJob(job)});
  ASSERT_TRUE(run.finished);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  ASSERT_TRUE(cutter.WaitUntilEnded());
  EXPECT_TRUE(cutter.Received() == job) << cutter.ReceivedCount() << " bytes arrived";
  EXPECT_TRUE(cutter.SawEnd());
}

INSTANTIATE_TEST_SUITE_P(Cases, NetSenderWholeJob,
                         testing::Values(WholeCase{"Ipv4", "127.0.0.1", false}, WholeCase{"Ipv6", "::1", false},
                                         WholeCase{"ListedForm", "127.0.0.1", true}),
                         [](const testing::TestParamInfo<WholeCase>& info) { return std::string(info.param.name); });

TEST(NetSenderWholeJob, StandardInputGoesToo) {
  LoopbackCutter cutter({});
  const Bytes job = Pattern(200 * 1000);
  support::ChildOptions options;
  options.input = std::string(job.begin(), job.end());
  const support::ChildRun run = Send({cutter.Uri(), "-"}, options);
  EXPECT_EQ(run.status, 0) << run.err;
  ASSERT_TRUE(cutter.WaitUntilEnded());
  EXPECT_TRUE(cutter.Received() == job);
}

// A cutter that cuts between its reads keeps its window shut for a second
// at a time; the job takes longer than its time-out and still succeeds.
TEST(NetSenderSlowCutter, PausesShorterThanTheTimeOutAreWaitedFor) {
  LoopbackCutter cutter(
      {.kind = CutterBehaviour::Kind::kPausing, .bytes = 32 * 1024, .pause = 1000ms, .receiveBuffer = 4096});
  const Bytes job = Pattern(128 * 1024);
  const auto started = Clock::now();
  const support::ChildRun run = Send({cutter.Uri() + "?timeout=2", WriteJob(job)});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_GT(Clock::now() - started, 2s);
  ASSERT_TRUE(cutter.WaitUntilEnded());
  EXPECT_TRUE(cutter.Received() == job);
}

struct FailureCase {
  const char* name;
  CutterBehaviour behaviour;
  bool listening;                 // false: nothing listens on the port
  const char* host;               // instead of the cutter's address and port, when set
  std::vector<std::string> said;  // parts of the message
  friend void PrintTo(const FailureCase& row, std::ostream* out) { *out << row.name; }
};

class NetSenderFailure : public testing::TestWithParam<FailureCase> {};

TEST_P(NetSenderFailure, ExitsOneWithTheReasonAndTheCount) {
  const FailureCase& row = GetParam();
  std::optional<LoopbackCutter> cutter;
  const RefusingPort closed;
  std::string uri;
  if (row.host) {
    uri = std::string("socket://") + row.host;
  } else if (row.listening) {
    uri = cutter.emplace(row.behaviour).Uri() + "?timeout=1";
  } else {
    uri = "socket://127.0.0.1:" + std::to_string(closed.Port());
  }
  const auto started = Clock::now();
  const support::ChildRun run = Send({uri, WriteJob(Pattern(3 * 1000 * 1000))});
  ASSERT_TRUE(run.finished);
  EXPECT_EQ(run.status, 1) << run.err;
  EXPECT_LT(Clock::now() - started, 10s);
  for (const std::string& part : row.said) EXPECT_TRUE(Has(run.err, part)) << "\"" << part << "\" in: " << run.err;
  if (cutter && row.behaviour.kind == CutterBehaviour::Kind::kResetAfter) {
    EXPECT_EQ(cutter->ReceivedCount(), row.behaviour.bytes);
    // The count is what reached the cutter (its small buffer at most
    // beyond what it read), not what was written.
    const size_t at = run.err.find("acknowledged ");
    ASSERT_NE(at, std::string::npos);
    const unsigned long long acknowledged = std::stoull(run.err.substr(at + 13));
    EXPECT_GT(acknowledged, 0u);
    EXPECT_LE(acknowledged, row.behaviour.bytes + 64 * 1024);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NetSenderFailure,
    testing::Values(
        FailureCase{"ResetHalfWay",
                    {.kind = CutterBehaviour::Kind::kResetAfter, .bytes = 1500 * 1000, .receiveBuffer = 8192},
                    true,
                    nullptr,
                    {"Network cutter 127.0.0.1:", "broken off by the cutter", "the cutter acknowledged "}},
        FailureCase{"Refused", {}, false, nullptr, {"Network cutter 127.0.0.1:", "connection refused by 127.0.0.1"}},
        FailureCase{"SilentPastTheTimeOut",
                    {.kind = CutterBehaviour::Kind::kSilent, .receiveBuffer = 4096},
                    true,
                    nullptr,
                    {"took nothing more within the time-out", "the cutter acknowledged "}},
        FailureCase{"NameThatDoesNotResolve",
                    {},
                    false,
                    "cutter.plotfeed-test.invalid:9100",
                    {"Network cutter cutter.plotfeed-test.invalid:9100: the name cutter.plotfeed-test.invalid does "
                     "not exist."}}),
    [](const testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

TEST(NetSenderUsage, LineSettingsAreRefusedForANetworkCutter) {
  const support::ChildRun run = Send({"--baud", "9600", "socket://127.0.0.1:9", WriteJob(Pattern(10))});
  EXPECT_EQ(run.status, 2);
  EXPECT_TRUE(Has(run.err, "is a network cutter")) << run.err;
}

struct SignalCase {
  const char* name;
  int signal;
  int status;
  friend void PrintTo(const SignalCase& row, std::ostream* out) { *out << row.name; }
};

class NetSenderSignal : public testing::TestWithParam<SignalCase> {};

// The cutter takes nothing: the signal comes while the sender waits, and the
// connection is reset at once, not left to send what the kernel holds.
TEST_P(NetSenderSignal, ClosesTheConnectionAtOnce) {
  LoopbackCutter cutter({.kind = CutterBehaviour::Kind::kSilent, .receiveBuffer = 4096});
  std::optional<Clock::time_point> signalledAt;
  support::ChildOptions options;
  options.onTurn = [&](pid_t pid) {
    if (!signalledAt && cutter.Accepted()) {
      std::this_thread::sleep_for(200ms);
      kill(pid, GetParam().signal);
      signalledAt = Clock::now();
    }
  };
  options.limit = 20s;
  const support::ChildRun run = Send({cutter.Uri(), WriteJob(Pattern(3 * 1000 * 1000))}, options);
  ASSERT_TRUE(run.finished);
  ASSERT_TRUE(signalledAt);
  EXPECT_EQ(run.status, GetParam().status) << run.err;
  EXPECT_TRUE(Has(run.err, std::string("stopped by ") + GetParam().name)) << run.err;
  ASSERT_TRUE(cutter.WaitUntilEnded(5s));
  EXPECT_TRUE(cutter.SawReset());
  EXPECT_LT(cutter.EndedAt() - *signalledAt, 1s);
}

INSTANTIATE_TEST_SUITE_P(Cases, NetSenderSignal,
                         testing::Values(SignalCase{"SIGINT", SIGINT, 130}, SignalCase{"SIGTERM", SIGTERM, 143}),
                         [](const testing::TestParamInfo<SignalCase>& info) { return std::string(info.param.name); });

// --- The hot folder -----------------------------------------------------------

TEST(NetWatch, AJobSavedIntoTheFolderReachesTheCutterAndMovesToSent) {
  LoopbackCutter cutter({});
  const std::string folder = watchtest::MakeFolder("hot");
  watchtest::Watch watch({"--watch", folder, cutter.Uri()}, folder);
  ASSERT_TRUE(watch.WaitUntilWatching());
  const Bytes job = Pattern(500 * 1000);
  watchtest::WriteFile(folder + "/sign.plt", job);
  ASSERT_TRUE(watchtest::WaitUntil([&] { return watchtest::Names(folder + "/sent").size() == 1; }));
  const support::ChildRun run = watch.Stop(SIGTERM);
  EXPECT_EQ(run.status, 0) << run.err;
  ASSERT_TRUE(cutter.WaitUntilEnded());
  EXPECT_TRUE(cutter.Received() == job);
}

TEST(NetWatch, ARefusedConnectionLeavesTheJobWaiting) {
  const std::string folder = watchtest::MakeFolder("hot");
  watchtest::WriteFile(folder + "/sign.plt", Pattern(1000));
  const RefusingPort closed;
  watchtest::Watch watch({"--watch", folder, "socket://127.0.0.1:" + std::to_string(closed.Port())});
  std::this_thread::sleep_for(1500ms);
  const support::ChildRun run = watch.Stop(SIGTERM);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(Has(run.out, "connection refused by 127.0.0.1")) << run.out;
  EXPECT_TRUE(watchtest::Names(folder + "/sent").empty());
  EXPECT_TRUE(watchtest::Names(folder + "/failed").empty());
  const std::vector<std::string> names = watchtest::Names(folder);
  EXPECT_NE(std::find(names.begin(), names.end(), "sign.plt"), names.end());
}

// --- The print server's backend -------------------------------------------------

support::ChildRun RunBackend(const std::string& uri, const std::string& file) {
  support::ChildOptions options;
  options.environment = {{"DEVICE_URI", uri}};
  return support::RunChild({PLOTFEED_BACKEND, "1", "user", "title", "1", "", file}, options);
}

TEST(NetBackend, AJobArrivesByteForByteAndTheServerIsToldItWasSent) {
  LoopbackCutter cutter({});
  const Bytes job = Pattern(1000 * 1000);
  const support::ChildRun run =
      RunBackend("plotfeed:/socket/127.0.0.1:" + std::to_string(cutter.Port()), WriteJob(job));
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(Has(run.err, "INFO: Job sent")) << run.err;
  ASSERT_TRUE(cutter.WaitUntilEnded());
  EXPECT_TRUE(cutter.Received() == job);
}

// The cutter may hold part of the job: the queue stops.
TEST(NetBackend, AResetHalfWayStopsTheQueueWithTheReason) {
  LoopbackCutter cutter({.kind = CutterBehaviour::Kind::kResetAfter, .bytes = 300 * 1000, .receiveBuffer = 8192});
  const support::ChildRun run =
      RunBackend("plotfeed:/socket/127.0.0.1:" + std::to_string(cutter.Port()), WriteJob(Pattern(3 * 1000 * 1000)));
  EXPECT_EQ(run.status, 4) << run.err;
  EXPECT_TRUE(Has(run.err, "ERROR: The job failed after")) << run.err;
  EXPECT_TRUE(Has(run.err, "broken off by the cutter")) << run.err;
}

// The print server cancels a job with SIGTERM: the connection is reset at
// once and the queue goes on.
TEST(NetBackend, ACancelClosesTheConnectionAtOnce) {
  LoopbackCutter cutter({.kind = CutterBehaviour::Kind::kSilent, .receiveBuffer = 4096});
  std::optional<Clock::time_point> signalledAt;
  support::ChildOptions options;
  options.environment = {{"DEVICE_URI", "plotfeed:/socket/127.0.0.1:" + std::to_string(cutter.Port())}};
  options.limit = 20s;
  options.onTurn = [&](pid_t pid) {
    if (!signalledAt && cutter.Accepted()) {
      std::this_thread::sleep_for(200ms);
      kill(pid, SIGTERM);
      signalledAt = Clock::now();
    }
  };
  const support::ChildRun run =
      support::RunChild({PLOTFEED_BACKEND, "1", "user", "title", "1", "", WriteJob(Pattern(3 * 1000 * 1000))}, options);
  ASSERT_TRUE(run.finished);
  ASSERT_TRUE(signalledAt);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(Has(run.err, "INFO: Job cancelled")) << run.err;
  ASSERT_TRUE(cutter.WaitUntilEnded(5s));
  EXPECT_TRUE(cutter.SawReset());
  EXPECT_LT(cutter.EndedAt() - *signalledAt, 1s);
}

TEST(NetBackend, AMalformedUriStopsTheQueue) {
  const support::ChildRun run = RunBackend("plotfeed:/socket/cutter:99999", WriteJob(Pattern(10)));
  EXPECT_EQ(run.status, 4) << run.err;
  EXPECT_TRUE(Has(run.err, "ERROR: Bad device URI: invalid port")) << run.err;
}

struct WaitCase {
  const char* name;
  bool unknownName;  // else: nothing listens on the port
  int status;
  const char* said;
  friend void PrintTo(const WaitCase& row, std::ostream* out) { *out << row.name; }
};

class NetBackendWait : public testing::TestWithParam<WaitCase> {};

// A cutter that is switched off is waited for as an absent one is, and the
// job goes back to the queue; a name that does not exist fails the job.
TEST_P(NetBackendWait, OnlyAPassingFailureIsWaitedFor) {
  const RefusingPort closed;
  const std::string uri = GetParam().unknownName ? "plotfeed:/socket/cutter.plotfeed-test.invalid:9100"
                                                 : "plotfeed:/socket/127.0.0.1:" + std::to_string(closed.Port());
  char* text = nullptr;
  size_t length = 0;
  std::FILE* out = open_memstream(&text, &length);
  backend::StatusLines status(out);
  backend::JobTimings timings;
  timings.retryInterval = 20ms;
  timings.waitForDevice = 100ms;
  const int exitStatus =
      backend::RunJob({"1", "u", "t", "1", "", WriteJob(Pattern(100))}, uri.c_str(), status, timings);
  std::fclose(out);
  const std::string lines(text, length);
  std::free(text);
  EXPECT_EQ(exitStatus, GetParam().status) << lines;
  EXPECT_TRUE(Has(lines, GetParam().said)) << lines;
}

INSTANTIATE_TEST_SUITE_P(Cases, NetBackendWait,
                         testing::Values(WaitCase{"Refused", false, backend::kBackendRetry,
                                                  "ERROR: Still waiting for the cutter: Network cutter 127.0.0.1:"},
                                         WaitCase{"UnknownName", true, backend::kBackendFailed,
                                                  "ERROR: Network cutter cutter.plotfeed-test.invalid:9100: the name "
                                                  "cutter.plotfeed-test.invalid does not exist."}),
                         [](const testing::TestParamInfo<WaitCase>& info) { return std::string(info.param.name); });

}  // namespace
