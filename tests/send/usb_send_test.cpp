// SPDX-License-Identifier: GPL-3.0-or-later
// Sending a file to an emulated cutter through the whole program: the writes
// the cutter receives, the zero fill of the last one, the progress the user
// sees, a cancel while a write is held, and a write that stalls.
#include "send_fixture.h"

#include "GetErrorMsg.h"
#include "IOReturn.h"
#include "emulated_usb.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <ostream>
#include <cstdint>
#include <vector>

namespace plotfeed::testing {
namespace {

using support::EmulatedCutter;
using support::EmulatedUsb;
using support::UsbFault;

class UsbSendTest : public SendFixture {
 protected:
  UsbSendTest() : cutter(usb.Add(support::RolandCutter())) {}

  // Writes the file and sends it via USB to the one cutter.
  std::vector<std::uint8_t> Send(std::size_t size, const std::string& name = "job.bin") {
    std::vector<std::uint8_t> bytes = JobBytes(size);
    const std::string path = WriteJobFile(name, bytes);
    StartProgram();
    EXPECT_EQ(app->currentUSBDevice, 0) << "start-up did not find the cutter";
    SendThroughMenu(kSendUSBItem, path);
    return bytes;
  }

  // Submitted OUT transfers so far: completed ones and those in flight.
  int Submitted() const { return static_cast<int>(cutter.Transfers().size()) + cutter.InFlight(); }

  EmulatedUsb usb;
  EmulatedCutter& cutter;
};

struct ChunkCase {
  std::size_t fileSize;
  std::vector<std::size_t> writes;  // sizes of the OUT transfers, in order
  // The cutter's time per transfer: at once (a completion then starts the
  // next write within the same event call), under a tick, over a tick.
  std::chrono::milliseconds latency{0};
};
void PrintTo(const ChunkCase& c, std::ostream* os) { *os << c.fileSize << " bytes, " << c.latency.count() << " ms"; }

class UsbChunkTest : public UsbSendTest, public ::testing::WithParamInterface<ChunkCase> {};

// Every chunk but the last is 256 bytes; the last is filled with zeros up to
// a multiple of 32. The progress counts file bytes only.
TEST_P(UsbChunkTest, WritesTheFileInChunksWithTheLastFilledToAMultipleOf32) {
  const ChunkCase& c = GetParam();
  cutter.SetLatency(c.latency);
  const std::vector<std::uint8_t> bytes = Send(c.fileSize, "job-" + std::to_string(c.fileSize) + ".plt");

  const auto transfers = cutter.Transfers();
  std::vector<std::size_t> sizes;
  for (const auto& t : transfers) sizes.push_back(t.size());
  EXPECT_EQ(sizes, c.writes);

  std::vector<std::uint8_t> expected = bytes;
  expected.resize((c.fileSize + 31) / 32 * 32, 0);
  EXPECT_EQ(cutter.Bytes(), expected);

  ASSERT_FALSE(progress.empty());
  long shown = 0;
  for (const ProgressSample& sample : progress) {
    EXPECT_LE(LeadingCount(sample.text), static_cast<long>(c.fileSize)) << sample.text;
    EXPECT_GE(LeadingCount(sample.text), shown) << "the progress went back: " << sample.text;
    shown = LeadingCount(sample.text);
    EXPECT_LE(sample.value, static_cast<long>(c.fileSize));
  }
  const std::string total = std::to_string(c.fileSize) + " bytes";
  EXPECT_EQ(progress.back().text, total + " of " + total);
  EXPECT_EQ(progress.back().title, "job-" + std::to_string(c.fileSize) + ".plt");
  EXPECT_EQ(app->lastTransferStatus, kIOReturnSuccess);
  EXPECT_TRUE(FailureAlerts().empty());
  EXPECT_FALSE(cutter.Claimed()) << "the interface was left claimed";
}

INSTANTIATE_TEST_SUITE_P(Sizes, UsbChunkTest,
                         ::testing::Values(ChunkCase{10, {32}}, ChunkCase{256, {256}}, ChunkCase{288, {256, 32}},
                                           ChunkCase{300, {256, 64}}, ChunkCase{1000, {256, 256, 256, 256}},
                                           ChunkCase{1000, {256, 256, 256, 256}, std::chrono::milliseconds(3)},
                                           ChunkCase{1000, {256, 256, 256, 256}, std::chrono::milliseconds(25)}),
                         [](const auto& info) {
                           return "bytes" + std::to_string(info.param.fileSize) + "_ms" +
                                  std::to_string(info.param.latency.count());
                         });

TEST_F(UsbSendTest, AnEmptyFileShowsNoDialogAndLeavesTheDeviceAlone) {
  Send(0);
  EXPECT_EQ(user.choosersShown(), 1u);
  EXPECT_TRUE(progress.empty()) << "a progress dialog was shown";
  EXPECT_EQ(cutter.ClaimAttempts(), 0) << "the device was opened";
  EXPECT_TRUE(cutter.Transfers().empty());
  EXPECT_EQ(app->lastTransferStatus, kIOReturnSuccess);
  EXPECT_TRUE(FailureAlerts().empty());
}

// The last write takes a while to complete; the job must wait for it rather
// than close the device under it (a close discards a write in flight).
TEST_F(UsbSendTest, TheDeviceIsClosedOnlyAfterTheLastCompletion) {
  cutter.SetLatency(std::chrono::milliseconds(150));
  const std::vector<std::uint8_t> bytes = Send(300);

  EXPECT_EQ(cutter.Transfers().size(), 2u);
  EXPECT_EQ(cutter.DiscardedTransfers(), 0);
  std::vector<std::uint8_t> expected = bytes;
  expected.resize(320, 0);
  EXPECT_EQ(cutter.Bytes(), expected);
  EXPECT_EQ(app->lastTransferStatus, kIOReturnSuccess);
}

// Escape while the first write is held by the device: the transfer ends at
// once, the held write is taken back by the close, and a cancel is no failure.
TEST_F(UsbSendTest, EscapeWithAWriteHeldEndsTheTransferWithoutWaitingForIt) {
  cutter.ArmFault(UsbFault::kHold);
  long heldWaits = 0;
  bool pressed = false;
  user.OnEveryWait([&](ScriptedUser& u, long) {
    // A few looks at the keys while the write is held, then Escape.
    if (pressed || ProgressWindow() == nullptr || cutter.InFlight() != 1) return;
    if (++heldWaits == 20) {
      pressed = true;
      u.PressEscape();
    }
  });
  Send(1000);

  EXPECT_TRUE(pressed);
  EXPECT_TRUE(cutter.Transfers().empty()) << "the held write completed";
  EXPECT_EQ(cutter.DiscardedTransfers(), 1) << "the held write was not taken back at close";
  EXPECT_EQ(cutter.InFlight(), 0);
  EXPECT_FALSE(cutter.Claimed());
  EXPECT_EQ(app->lastTransferStatus, kIOReturnSuccess);
  EXPECT_TRUE(FailureAlerts().empty());
  for (const ProgressSample& sample : progress) EXPECT_LE(LeadingCount(sample.text), 256) << sample.text;
}

struct StallCase {
  const char* name;
  std::size_t fileSize;
};
void PrintTo(const StallCase& c, std::ostream* os) { *os << c.name; }

class UsbStallTest : public UsbSendTest, public ::testing::WithParamInterface<StallCase> {};

// The third write stalls. With bytes left the next write reports it; when the
// third write was the last one, the job must still find out and not report a
// whole transfer.
TEST_P(UsbStallTest, AStallAtTheThirdWriteEndsTheTransferWithTheAlert) {
  // A cutter answering at once lets a completion start the next write in
  // the same event call; one that takes its time keeps each write in flight
  // over a few waits, where the count of writes is looked at.
  cutter.SetLatency(std::chrono::milliseconds(20));
  bool armed = false;
  user.OnEveryWait([&](ScriptedUser&, long) {
    if (!armed && Submitted() == 2) {
      armed = true;
      cutter.ArmFault(UsbFault::kStall);
    }
  });
  const std::vector<std::uint8_t> bytes = Send(GetParam().fileSize);

  ASSERT_TRUE(armed);
  EXPECT_EQ(cutter.Transfers().size(), 2u);
  EXPECT_EQ(cutter.Bytes(), std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 512));
  EXPECT_EQ(app->lastTransferStatus, kIOReturnDeviceError);
  for (const ProgressSample& sample : progress) EXPECT_LE(LeadingCount(sample.text), 768) << sample.text;

  const auto failures = FailureAlerts();
  ASSERT_EQ(failures.size(), 1u);
  ASSERT_GE(failures[0].lines.size(), 2u);
  char reason[44];
  GetErrorMsg(kIOReturnDeviceError, reason);
  EXPECT_NE(failures[0].lines[1].find(reason), std::string::npos) << failures[0].lines[1];
  EXPECT_FALSE(cutter.Claimed());
}

INSTANTIATE_TEST_SUITE_P(Stalls, UsbStallTest,
                         ::testing::Values(StallCase{"BytesLeft", 1000}, StallCase{"LastWrite", 600}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace plotfeed::testing
