// SPDX-License-Identifier: GPL-3.0-or-later
// Another process, started with the test's environment (UMOCKDEV_DIR and the
// preload), reaches the emulated cutters of this one over umockdev's socket:
// the way a launcher runs the whole program against simulated cutters.
#include "child_run.h"
#include "CUSBMacOSX.h"
#include "emulated_usb.h"
#include "usb_test_helpers.h"

#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <cstdlib>
#include <cstring>
#include <thread>

extern char** environ;

namespace {

constexpr const char kChildVariable[] = "PLOTFEED_USB_CHILD";
constexpr std::uint8_t kMessage[] = "child says hello";

// The child's whole life: discover, open, write one message, close.
int RunChild() {
  Handle devices = nullptr;
  if (CUSBMacOSX::FindReadyUSBPorts(&devices) != 1) return 2;
  USBDeviceInfoRecord record;
  std::memcpy(&record, *devices, sizeof record);
  DisposeHandle(devices);
  CUSBMacOSX connection(record);
  if (connection.OpenUSBComm() != kIOReturnSuccess) return 3;
  static std::uint8_t staging[sizeof kMessage];
  std::memcpy(staging, kMessage, sizeof kMessage);
  UInt32 count = sizeof kMessage;
  if (connection.WriteBytes(staging, &count) != 0) return 4;
  if (!support::RunLoopUntil([&] { return !connection.writePending; })) return 5;
  count = 0;
  if (connection.WriteBytes(staging, &count) != 0) return 6;  // the first write's status
  if (!support::RunLoopUntil([&] { return !connection.writePending; })) return 7;
  return connection.CloseUSBComm() == kIOReturnSuccess ? 0 : 8;
}

// Started as the child, the binary is the child and nothing else.
[[maybe_unused]] const bool kIsChild = [] {
  if (std::getenv(kChildVariable)) _exit(RunChild());
  return false;
}();

TEST(ChildProcess, WritesOfAnotherProcessReachTheEmulatedCutter) {
  support::EmulatedUsb usb;
  support::EmulatedCutter& cutter = usb.Add(support::RolandCutter());
  setenv(kChildVariable, "1", 1);
  char self[] = "/proc/self/exe";
  char* argv[] = {self, nullptr};
  pid_t child = 0;
  ASSERT_EQ(posix_spawn(&child, self, nullptr, nullptr, argv, environ), 0);
  unsetenv(kChildVariable);

  const std::optional<int> status = support::WaitForChild(child, std::chrono::seconds(30));
  ASSERT_TRUE(status) << "the child did not finish";
  ASSERT_TRUE(WIFEXITED(*status));
  EXPECT_EQ(WEXITSTATUS(*status), 0);
  const auto transfers = cutter.Transfers();
  ASSERT_EQ(transfers.size(), 2u);
  EXPECT_EQ(transfers[0], std::vector<std::uint8_t>(kMessage, kMessage + sizeof kMessage));
  EXPECT_TRUE(transfers[1].empty());
}

}  // namespace
