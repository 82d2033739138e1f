// SPDX-License-Identifier: GPL-3.0-or-later
// The socket writer against loopback cutters the tests start (127.0.0.1
// only): the whole job arrives and counts as reached only once the cutter
// acknowledged it; every way a job stops early (the source changes or
// fails, a hook asks to stop, the cutter breaks off) ends it with the
// connection reset and no more counted than was written.
#include "ByteSource.h"
#include "SocketWriter.h"
#include "TcpConnection.h"
#include "loopback_cutter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ostream>

namespace {

using namespace nettest;
using End = transfer::TransferResult::End;

// The job's bytes up to `until`, then `end` (0, -errno or kChanged).
class ScriptedSource final : public transfer::ByteSource {
 public:
  ScriptedSource(const Bytes& job, std::size_t until, long end)
      : job_(job), until_(std::min(until, job.size())), end_(end) {}
  long Read(unsigned char* buffer, size_t size) override {
    ++reads;
    if (next_ >= until_) return end_;
    const std::size_t count = std::min(size, until_ - next_);
    std::memcpy(buffer, job_.data() + next_, count);
    next_ += count;
    return long(count);
  }
  int reads = 0;

 private:
  const Bytes& job_;
  std::size_t until_;
  long end_;
  std::size_t next_ = 0;
};

enum class StopAt { kNever, kFirstMove, kFirstWait, kCancelWhileWaiting };

class Hooks final : public transfer::TransferHooks {
 public:
  explicit Hooks(StopAt stopAt) : stopAt_(stopAt) {}
  bool Cancelled() override { return cancelled_; }
  bool Moved(const transfer::TransferCount& count, bool) override {
    EXPECT_LE(count.reached, count.handedOver);
    EXPECT_GE(count.reached, lastReached) << "the count went back";
    lastReached = count.reached;
    return stopAt_ == StopAt::kFirstMove;
  }
  bool WaitForDevice(const transfer::DeviceWait& wait) override {
    EXPECT_TRUE(wait.waited) << "the connection waits itself; the hook must not wait again";
    if (!armed) return false;
    if (stopAt_ == StopAt::kCancelWhileWaiting) cancelled_ = true;
    return stopAt_ == StopAt::kFirstWait;
  }
  std::uint64_t lastReached = 0;
  bool armed = false;  // the waits of the open (the lookup's) stop nothing

 private:
  StopAt stopAt_;
  bool cancelled_ = false;
};

constexpr transfer::TransferPace kPace{64 * 1024, 0};

TEST(SocketWriterWholeJob, ArrivesByteForByteAndCountsWhatTheCutterAcknowledged) {
  LoopbackCutter cutter(
      {.kind = CutterBehaviour::Kind::kPausing, .bytes = 256 * 1024, .pause = 100ms, .receiveBuffer = 16 * 1024});
  const Bytes job = JobPattern(3 * 1024 * 1024 + 5);
  ScriptedSource source(job, job.size(), 0);
  Hooks hooks(StopAt::kNever);
  net::TcpConnection connection;
  transfer::SocketWriter writer(connection, source, kPace, hooks, std::chrono::seconds(10));
  ASSERT_FALSE(writer.Open("127.0.0.1", cutter.Port()));
  const transfer::SocketResult result = writer.Run();
  ASSERT_FALSE(result.failure) << net::Describe(*result.failure);
  EXPECT_EQ(result.transfer.end, End::kDone);
  EXPECT_EQ(result.transfer.count.reached, job.size());
  EXPECT_EQ(hooks.lastReached, job.size()) << "the hooks did not hear of the last bytes";
  EXPECT_FALSE(connection.IsOpen());
  ASSERT_TRUE(cutter.WaitUntilEnded());
  EXPECT_TRUE(cutter.SawEnd());
  EXPECT_TRUE(cutter.Received() == job);
}

struct StopCase {
  const char* name;
  CutterBehaviour cutter;
  std::size_t sourceUntil;  // the source gives this much of the job, then `sourceEnd`
  long sourceEnd;
  StopAt stopAt;
  End end;
  SInt32 code;
  friend void PrintTo(const StopCase& row, std::ostream* out) { *out << row.name; }
};

class SocketWriterStops : public testing::TestWithParam<StopCase> {};

TEST_P(SocketWriterStops, WithAResetAndNoMoreCountedThanWritten) {
  const StopCase& row = GetParam();
  LoopbackCutter cutter(row.cutter);
  const Bytes job = JobPattern(4 * 1024 * 1024);
  ScriptedSource source(job, row.sourceUntil, row.sourceEnd);
  Hooks hooks(row.stopAt);
  net::TcpConnection connection;
  transfer::SocketWriter writer(connection, source, kPace, hooks, std::chrono::seconds(20));
  ASSERT_FALSE(writer.Open("127.0.0.1", cutter.Port()));
  hooks.armed = true;
  const transfer::SocketResult result = writer.Run();
  EXPECT_EQ(result.transfer.end, row.end);
  EXPECT_EQ(result.transfer.code, row.code);
  EXPECT_EQ(result.failure.has_value(), row.end == End::kWrite);
  EXPECT_LE(result.transfer.count.reached, result.transfer.count.handedOver);
  EXPECT_LE(result.transfer.count.handedOver, std::min(row.sourceUntil, job.size()));
  EXPECT_LT(result.transfer.count.reached, job.size());
  EXPECT_FALSE(connection.IsOpen());
  ASSERT_TRUE(cutter.WaitUntilEnded(5s));
  EXPECT_FALSE(cutter.SawEnd()) << "an orderly end tells the cutter the job is whole";
  if (row.cutter.kind != CutterBehaviour::Kind::kResetAfter) {
    EXPECT_TRUE(cutter.SawReset());
  }
}

const CutterBehaviour kReader{.kind = CutterBehaviour::Kind::kReadAll};
const CutterBehaviour kSilent{.kind = CutterBehaviour::Kind::kSilent, .receiveBuffer = 4096};
constexpr std::size_t kWhole = 64 * 1024 * 1024;  // more than the job: the source ends with the job

INSTANTIATE_TEST_SUITE_P(
    Cases, SocketWriterStops,
    testing::Values(StopCase{"TheSourceChanges", kReader, 1024 * 1024, transfer::ByteSource::kChanged, StopAt::kNever,
                             End::kChanged, 0},
                    StopCase{"TheSourceFails", kReader, 1024 * 1024, -EIO, StopAt::kNever, End::kSource, EIO},
                    StopCase{"AMoveHookStops", kReader, kWhole, 0, StopAt::kFirstMove, End::kCancelled, 0},
                    StopCase{"AWaitHookStops", kSilent, kWhole, 0, StopAt::kFirstWait, End::kCancelled, 0},
                    StopCase{"ACancelWhileWaiting", kSilent, kWhole, 0, StopAt::kCancelWhileWaiting, End::kCancelled,
                             0},
                    StopCase{"TheCutterBreaksOff",
                             {.kind = CutterBehaviour::Kind::kResetAfter, .bytes = 300 * 1024, .receiveBuffer = 8192},
                             kWhole,
                             0,
                             StopAt::kNever,
                             End::kWrite,
                             0}),
    [](const testing::TestParamInfo<StopCase>& info) { return std::string(info.param.name); });

TEST(SocketWriterOpen, ARefusedConnectionReadsNothingOfTheJob) {
  const RefusingPort closed;
  const Bytes job = JobPattern(1024);
  ScriptedSource source(job, job.size(), 0);
  Hooks hooks(StopAt::kNever);
  net::TcpConnection connection;
  transfer::SocketWriter writer(connection, source, kPace, hooks, std::chrono::seconds(2));
  const auto failure = writer.Open("127.0.0.1", closed.Port());
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->problem, net::Problem::kRefused) << net::Describe(*failure);
  EXPECT_EQ(source.reads, 0);
}

}  // namespace
