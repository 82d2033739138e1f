// SPDX-License-Identifier: GPL-3.0-or-later
// The TCP connection to a network cutter against loopback cutters the tests
// start: a job arrives whole and only then counts as done; a cutter that
// breaks off, refuses, says nothing or is cancelled ends the job with the
// reason, and what it had acknowledged.
#include "HostText.h"
#include "Lookup.h"
#include "TcpConnection.h"
#include "loopback_cutter.h"

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstddef>
#include <optional>
#include <span>

namespace {

using namespace nettest;
using Clock = std::chrono::steady_clock;

std::span<const std::byte> AsBytes(const Bytes& job) { return std::as_bytes(std::span(job)); }

net::Pace Silence(std::chrono::milliseconds silence) {
  net::Pace pace;
  pace.silence = silence;
  return pace;
}

// Opens, sends and finishes; the first failure, or nullopt.
std::optional<net::Failure> SendJob(net::TcpConnection& connection, const std::string& host, std::uint16_t port,
                                    const Bytes& job, const net::Pace& pace) {
  if (auto failure = connection.Open(host, port, pace)) return failure;
  if (auto failure = connection.Send(AsBytes(job), pace)) return failure;
  return connection.Finish(pace);
}

struct WholeCase {
  const char* name;
  const char* address;
  CutterBehaviour behaviour;
  friend void PrintTo(const WholeCase& row, std::ostream* out) { *out << row.name; }
};

class TcpWholeJob : public testing::TestWithParam<WholeCase> {};

TEST_P(TcpWholeJob, ArrivesByteForByteAndIsDoneOnlyWhenAllIsAcknowledged) {
  LoopbackCutter cutter(GetParam().behaviour, GetParam().address);
  const Bytes job = JobPattern(1536 * 1024 + 7);
  net::TcpConnection connection;
  const auto failure = SendJob(connection, GetParam().address, cutter.Port(), job, Silence(10s));
  ASSERT_FALSE(failure) << net::Describe(*failure);
  EXPECT_EQ(connection.Written(), job.size());
  EXPECT_EQ(connection.Acknowledged(), job.size());
  EXPECT_FALSE(connection.IsOpen());
  ASSERT_TRUE(cutter.WaitUntilEnded());
  EXPECT_TRUE(cutter.Received() == job);
  EXPECT_TRUE(cutter.SawEnd()) << "an orderly end, not a reset";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TcpWholeJob,
    testing::Values(WholeCase{"Ipv4", "127.0.0.1", {}}, WholeCase{"Ipv6", "::1", {}},
                    // A cutter that answers with status bytes all the while: they are read and dropped.
                    WholeCase{"ChatteringCutter", "127.0.0.1", {.kind = CutterBehaviour::Kind::kChattering}}),
    [](const testing::TestParamInfo<WholeCase>& info) { return std::string(info.param.name); });

// A cutter that cuts holds its window shut: pauses longer than the whole
// job's time-out are not a failure while every pause is shorter.
TEST(TcpPausingCutter, PausesThatAddUpPastTheTimeOutAreNotAFailure) {
  LoopbackCutter cutter(
      {.kind = CutterBehaviour::Kind::kPausing, .bytes = 16 * 1024, .pause = 800ms, .receiveBuffer = 4096});
  const Bytes job = JobPattern(96 * 1024);
  net::TcpConnection connection;
  const auto started = Clock::now();
  const auto failure = SendJob(connection, "127.0.0.1", cutter.Port(), job, Silence(2500ms));
  ASSERT_FALSE(failure) << net::Describe(*failure);
  EXPECT_GT(Clock::now() - started, 2500ms) << "the pauses did add up past the time-out";
  ASSERT_TRUE(cutter.WaitUntilEnded());
  EXPECT_TRUE(cutter.Received() == job);
}

TEST(TcpSilentCutter, FailsAfterTheTimeOutWithWhatItAcknowledgedAndIsReset) {
  LoopbackCutter cutter({.kind = CutterBehaviour::Kind::kSilent, .receiveBuffer = 4096});
  const Bytes job = JobPattern(4 * 1024 * 1024);
  net::TcpConnection connection;
  const auto started = Clock::now();
  const auto failure = SendJob(connection, "127.0.0.1", cutter.Port(), job, Silence(600ms));
  const auto took = Clock::now() - started;
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->problem, net::Problem::kSilent) << net::Describe(*failure);
  EXPECT_GE(took, 600ms);
  EXPECT_LT(took, 5s);
  // Its buffers took something; far from the whole job.
  EXPECT_GT(failure->acknowledged, 0u);
  EXPECT_LT(failure->acknowledged, job.size() / 4);
  EXPECT_NE(net::Describe(*failure).find(std::to_string(failure->acknowledged) + " bytes"), std::string::npos)
      << net::Describe(*failure);
  EXPECT_FALSE(failure->Passing());
  ASSERT_TRUE(cutter.WaitUntilEnded(5s));
  EXPECT_TRUE(cutter.SawReset());
}

TEST(TcpResettingCutter, FailsAsBrokenOffAndClaimsNoMoreThanReachedIt) {
  constexpr std::size_t kTaken = 300 * 1024;
  LoopbackCutter cutter({.kind = CutterBehaviour::Kind::kResetAfter, .bytes = kTaken, .receiveBuffer = 8192});
  const Bytes job = JobPattern(3 * 1024 * 1024);
  net::TcpConnection connection;
  const auto failure = SendJob(connection, "127.0.0.1", cutter.Port(), job, Silence(10s));
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->problem, net::Problem::kReset) << net::Describe(*failure);
  EXPECT_NE(net::Describe(*failure).find("broken off"), std::string::npos);
  ASSERT_TRUE(cutter.WaitUntilEnded());
  EXPECT_EQ(cutter.ReceivedCount(), kTaken);
  // Acknowledged is at most what the cutter read and what its small buffer
  // held when it broke off; never what was merely written.
  EXPECT_LE(failure->acknowledged, kTaken + 64 * 1024);
  EXPECT_LT(failure->acknowledged, connection.Written() + 1);
}

TEST(TcpNoCutter, ARefusedConnectionIsAPassingFailure) {
  const RefusingPort closed;
  net::TcpConnection connection;
  const auto failure = connection.Open("127.0.0.1", closed.Port(), Silence(2s));
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->problem, net::Problem::kRefused);
  EXPECT_EQ(failure->step, net::Step::kConnect);
  EXPECT_TRUE(failure->Passing());
  EXPECT_NE(net::Describe(*failure).find("refused by 127.0.0.1 port"), std::string::npos) << net::Describe(*failure);
}

// A listener whose queue is full drops new connections' first packets: the
// connection is never answered, as with a cutter that is switched off.
TEST(TcpNoCutter, AConnectionNeverAnsweredFailsAfterTheTimeOut) {
  const int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), length), 0);
  ASSERT_EQ(listen(listener, 0), 0);
  getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
  const std::uint16_t port = ntohs(address.sin_port);
  // Fill the queue.
  std::vector<net::TcpConnection> queued(2);
  for (auto& filler : queued) filler.Open("127.0.0.1", port, Silence(300ms));

  net::TcpConnection connection;
  const auto started = Clock::now();
  const auto failure = connection.Open("127.0.0.1", port, Silence(400ms));
  close(listener);
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->problem, net::Problem::kSilent) << net::Describe(*failure);
  EXPECT_EQ(failure->step, net::Step::kConnect);
  EXPECT_TRUE(failure->Passing());
  EXPECT_LT(Clock::now() - started, 3s);
}

struct CancelCase {
  const char* name;
  std::size_t jobSize;
  friend void PrintTo(const CancelCase& row, std::ostream* out) { *out << row.name; }
};

class TcpCancel : public testing::TestWithParam<CancelCase> {};

TEST_P(TcpCancel, ClosesTheConnectionAtOnceWithAReset) {
  LoopbackCutter cutter({.kind = CutterBehaviour::Kind::kSilent, .receiveBuffer = 4096});
  const Bytes job = JobPattern(GetParam().jobSize);
  const auto cancelAt = Clock::now() + 300ms;
  net::Pace pace = Silence(30s);
  pace.cancelled = [&] { return Clock::now() >= cancelAt; };
  net::TcpConnection connection;
  const auto failure = SendJob(connection, "127.0.0.1", cutter.Port(), job, pace);
  const auto stoppedAt = Clock::now();
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->problem, net::Problem::kCancelled);
  EXPECT_LT(stoppedAt - cancelAt, 200ms);
  EXPECT_FALSE(connection.IsOpen());
  ASSERT_TRUE(cutter.WaitUntilEnded(5s));
  EXPECT_TRUE(cutter.SawReset());
}

// Small enough to be all written, so that the cancel comes while the end
// is awaited; and too large for the kernel's buffers.
INSTANTIATE_TEST_SUITE_P(Cases, TcpCancel,
                         testing::Values(CancelCase{"WhileTheEndIsAwaited", 64 * 1024},
                                         CancelCase{"WhileTheJobGoes", 16 * 1024 * 1024}),
                         [](const testing::TestParamInfo<CancelCase>& info) { return std::string(info.param.name); });

TEST(TcpLookup, ANameUnderInvalidFailsAtOnceAsUnknown) {
  net::TcpConnection connection;
  const auto started = Clock::now();
  const auto failure = connection.Open("cutter.plotfeed-test.invalid", 9100, Silence(30s));
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->problem, net::Problem::kUnknownName);
  EXPECT_EQ(failure->step, net::Step::kLookup);
  EXPECT_FALSE(failure->Passing());
  EXPECT_LT(Clock::now() - started, 100ms);
  EXPECT_EQ(net::Describe(*failure), "the name cutter.plotfeed-test.invalid does not exist");
}

TEST(TcpLookup, ReservedInvalidNames) {
  struct Row {
    const char* name;
    bool invalid;
  };
  for (const Row& row : {Row{"invalid", true}, Row{"cutter.invalid", true}, Row{"A.B.INVALID", true},
                         Row{"cutter.invalid.", true}, Row{"notinvalid", false}, Row{"invalid.example", false},
                         Row{"cutter.invalidx", false}, Row{"localhost", false}})
    EXPECT_EQ(net::IsReservedInvalidName(row.name), row.invalid) << row.name;
}

TEST(TcpLookup, AnAddressNeedsNoNameServerAndKeepsItsFamily) {
  for (const auto& [host, family] : {std::pair{"127.0.0.1", AF_INET}, std::pair{"::1", AF_INET6}}) {
    std::vector<net::Address> addresses;
    ASSERT_FALSE(net::LookUp(host, 9100, Silence(2s), addresses)) << host;
    ASSERT_EQ(addresses.size(), 1u) << host;
    EXPECT_EQ(addresses.front().family, family);
    EXPECT_EQ(addresses.front().Text(), std::string(host) + " port 9100");
  }
}

}  // namespace
