// SPDX-License-Identifier: GPL-3.0-or-later
#include "leftover_check.h"

#include "corefoundation/testing.h"
#include "iokit/testing.h"

#include <gtest/gtest.h>

namespace support {
namespace {

// Runs once the test's fixture is gone: whatever the test made through the
// platform must be given back by then. A failure here is the test's own.
class LeftoverCheck : public testing::EmptyTestEventListener {
 public:
  void OnTestEnd(const testing::TestInfo&) override {
    EXPECT_EQ(platform::testing::LiveRegistryObjectCount(), 0u) << "registry objects left over";
    EXPECT_EQ(platform::testing::LiveUsbObjectCount(), 0u) << "USB plug-ins or interfaces left over";
    EXPECT_EQ(platform::testing::RunLoopSourceCount(), 0u) << "run-loop sources left over";
  }
};

}  // namespace

void CheckForLeftoversAfterEveryTest() { testing::UnitTest::GetInstance()->listeners().Append(new LeftoverCheck); }

}  // namespace support
