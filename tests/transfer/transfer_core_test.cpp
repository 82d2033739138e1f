// SPDX-License-Identifier: GPL-3.0-or-later
// The transfer core against the emulated devices, with hooks that look at
// the device's own log after every chunk: the count of what reached the
// device never runs ahead of what it holds, and ends at what it holds.
#include "ByteSource.h"
#include "CSerialMacOSX.h"
#include "CUSBMacOSX.h"
#include "CoreFoundation.h"
#include "SerialWriter.h"
#include "UsbFeed.h"
#include "emulated_serial.h"
#include "emulated_usb.h"
#include "../send/line_capture.h"

#include <gtest/gtest.h>
#include <poll.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <ostream>
#include <vector>

namespace {

using transfer::TransferResult;

std::vector<std::uint8_t> Pattern(size_t size) {
  std::vector<std::uint8_t> bytes(size);
  for (size_t i = 0; i < size; ++i) bytes[i] = std::uint8_t((i * 131 + (i >> 8)) & 0xFF);
  return bytes;
}

// Hooks that check, after every chunk, the count against `held` (the bytes
// the device's log holds now) and wait as the send programs do.
class CheckingHooks final : public transfer::TransferHooks {
 public:
  explicit CheckingHooks(std::function<size_t()> held) : held_(std::move(held)) {}
  bool Moved(const transfer::TransferCount& count, bool) override {
    ++moves;
    EXPECT_LE(count.reached, count.handedOver);
    EXPECT_LE(count.reached, held_()) << "counted as reached before the device had it";
    EXPECT_GE(count.reached, lastReached) << "the count went back";
    lastReached = count.reached;
    return false;
  }
  bool WaitForDevice(const transfer::DeviceWait& wait) override {
    if (wait.fd >= 0) {
      pollfd ready{wait.fd, POLLOUT, 0};
      poll(&ready, 1, 20);
    } else {
      CFRunLoopRunInMode(kCFRunLoopDefaultMode, 0.02, true);
    }
    return false;
  }
  int moves = 0;
  std::uint64_t lastReached = 0;

 private:
  std::function<size_t()> held_;
};

struct UsbCase {
  const char* name;
  size_t size;
  int staged;
  support::UsbFault fault;
  TransferResult::End end;
  std::uint64_t reached;
};
void PrintTo(const UsbCase& c, std::ostream* os) { *os << c.name; }

class UsbFeedCount : public ::testing::TestWithParam<UsbCase> {};

TEST_P(UsbFeedCount, CountsOnlyTheWritesTheCutterCompleted) {
  const UsbCase& c = GetParam();
  support::EmulatedUsb usb;
  support::EmulatedCutter& cutter = usb.Add(support::RolandCutter());
  cutter.ArmFault(c.fault);
  const support::UsbDeviceModel model = support::RolandCutter();
  CUSBMacOSX connection(USBDeviceInfoRecord{model.interfaceClass, model.vendor, model.product, "ignored", 0});
  ASSERT_EQ(connection.OpenUSBComm(), kIOReturnSuccess);
  const std::vector<std::uint8_t> job = Pattern(c.size);
  transfer::MemorySource source(job.data(), job.size());
  // The fill after the last chunk is no byte of the job.
  CheckingHooks hooks([&] { return std::min(cutter.Bytes().size(), job.size()); });
  TransferResult result;
  {
    transfer::UsbFeed feed(connection, source, {256, c.staged}, hooks);
    result = feed.Run();
  }
  connection.CloseUSBComm();

  EXPECT_EQ(result.end, c.end);
  EXPECT_EQ(result.count.reached, c.reached);
  EXPECT_FALSE(result.reachedAtMost);
  EXPECT_EQ(std::min(cutter.Bytes().size(), job.size()), c.reached);
  if (c.end == TransferResult::End::kDone) {
    EXPECT_GT(hooks.moves, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UsbFeedCount,
    ::testing::Values(UsbCase{"WholeOneStaged", 3000, 1, support::UsbFault::kNone, TransferResult::End::kDone, 3000},
                      UsbCase{"WholeEightStaged", 3000, 8, support::UsbFault::kNone, TransferResult::End::kDone, 3000},
                      UsbCase{"FirstWriteFails", 3000, 1, support::UsbFault::kFail, TransferResult::End::kWrite, 0},
                      UsbCase{"FirstWriteStalls", 3000, 8, support::UsbFault::kStall, TransferResult::End::kWrite, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// Over serial what the port took counts as it goes (the send programs'
// progress), and ends at what arrived at the far end.
TEST(SerialWriterCount, CountsWhatThePortTookAsItGoes) {
  support::EmulatedSerialPort port(support::SerialPortKind::kUsbSerial, "ttyUSB0", "/dev/plotfeed-ttyUSB0");
  SerialPortNameRecord name{};
  std::snprintf(name.calloutPath, sizeof name.calloutPath, "%s", port.devnode().c_str());
  SerialPortInfoRecord line{kNoHandshakeItem, kDefaultBaudItem, kEightDataBitsItem, kNoParityItem, kOneStopBitItem};
  CSerialMacOSX connection(&line, &name);
  ASSERT_EQ(connection.OpenSerialComm(), noErr);
  plotfeed::testing::LineCapture capture(port.master());
  const std::vector<std::uint8_t> job = Pattern(40 * 1024);
  transfer::MemorySource source(job.data(), job.size());
  // Written bytes are in the port's queue or beyond it.
  CheckingHooks hooks([&] { return job.size(); });
  const TransferResult result = transfer::SerialWriter(connection, source, {4096, 0}, hooks).Run();
  connection.CloseSerialComm();

  EXPECT_EQ(result.end, TransferResult::End::kDone);
  EXPECT_EQ(result.count.reached, job.size());
  EXPECT_GT(hooks.moves, 1);
  EXPECT_GT(hooks.lastReached, 0u) << "nothing was counted while the job went";
  EXPECT_EQ(capture.Finish(), job);
}

}  // namespace
