// SPDX-License-Identifier: GPL-3.0-or-later
// Handles: contents across resizes, locking, the failure seam, bad input.
#include "MacMemory.h"
#include "toolbox/testing.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(Handles, KeepTheirContentsAcrossAGrowthAndAShrink) {
  Handle h = NewHandle(4);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(MemError(), noErr);
  std::memcpy(*h, "abcd", 4);
  SetHandleSize(h, 100000);
  ASSERT_EQ(MemError(), noErr);
  // The block may have moved while growing, so the checks from here on go through *h again instead
  // of a pointer taken before the resize.
  EXPECT_EQ(GetHandleSize(h), 100000);
  EXPECT_EQ(std::memcmp(*h, "abcd", 4), 0);
  EXPECT_EQ((*h)[99999], 0) << "grown bytes are zero";
  SetHandleSize(h, 2);
  EXPECT_EQ(GetHandleSize(h), 2);
  EXPECT_EQ(std::memcmp(*h, "ab", 2), 0);
  DisposeHandle(h);
  EXPECT_EQ(platform::testing::LiveHandleCount(), 0);
}

TEST(Handles, AnEmptyBlockIsAValidHandle) {
  Handle h = NewHandle(0);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(GetHandleSize(h), 0);
  SetHandleSize(h, 3);
  EXPECT_EQ(GetHandleSize(h), 3);
  DisposeHandle(h);
}

TEST(Handles, ALockedBlockDoesNotMoveAndSoCannotGrow) {
  Handle h = NewHandle(16);
  HLockHi(h);
  char* pinned = *h;
  // 1 << 20 is 1048576 bytes, far past the 16 held. The refusal must leave both the size and the
  // address as they were.
  SetHandleSize(h, 1 << 20);
  EXPECT_EQ(MemError(), memWZErr);
  EXPECT_EQ(GetHandleSize(h), 16);
  EXPECT_EQ(*h, pinned);
  SetHandleSize(h, 8);  // shrinking in place is allowed
  EXPECT_EQ(MemError(), noErr);
  HUnlock(h);
  // The same request now succeeds, which shows that the lock alone caused the refusal.
  SetHandleSize(h, 1 << 20);
  EXPECT_EQ(MemError(), noErr);
  DisposeHandle(h);
}

TEST(MemorySeam, FailsTheNthAllocationOnly) {
  // Counting starts at this call: the first NewHandle passes, the second fails, and the third
  // passes again without the seam being reset.
  platform::testing::FailNthAllocation(2);
  Handle first = NewHandle(8);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(NewHandle(8), nullptr);
  EXPECT_EQ(MemError(), memFullErr);
  Handle third = NewHandle(8);
  EXPECT_NE(third, nullptr);
  EXPECT_EQ(MemError(), noErr);
  DisposeHandle(first);
  DisposeHandle(third);
  EXPECT_EQ(platform::testing::LiveHandleCount(), 0);
}

TEST(MemorySeam, AFailedGrowthKeepsTheBlockAsItWas) {
  Handle h = NewHandle(4);
  std::memcpy(*h, "keep", 4);
  // Armed after NewHandle, so that the resize is allocation number 1. Armed earlier, the failure
  // would hit NewHandle instead.
  platform::testing::FailNthAllocation(1);
  SetHandleSize(h, 4096);
  EXPECT_EQ(MemError(), memFullErr);
  EXPECT_EQ(GetHandleSize(h), 4);
  EXPECT_EQ(std::memcmp(*h, "keep", 4), 0);
  DisposeHandle(h);
}

TEST(MemorySeam, ZeroDisarmsIt) {
  platform::testing::FailNthAllocation(1);
  // Without this call the NewHandle below would be the first allocation and would fail.
  platform::testing::FailNthAllocation(0);
  Handle h = NewHandle(1);
  EXPECT_NE(h, nullptr);
  DisposeHandle(h);
}

TEST(Handles, BadInputIsRefusedWithItsCode) {
  EXPECT_EQ(NewHandle(-1), nullptr);
  EXPECT_EQ(MemError(), paramErr);
  // A size of 0 is also what an empty block gives, so only MemError tells the two apart. It is
  // read straight after each call because the next call sets it again.
  EXPECT_EQ(GetHandleSize(nullptr), 0);
  EXPECT_EQ(MemError(), nilHandleErr);
  SetHandleSize(nullptr, 4);
  EXPECT_EQ(MemError(), nilHandleErr);
  HLock(nullptr);
  EXPECT_EQ(MemError(), nilHandleErr);
  HUnlock(nullptr);
  EXPECT_EQ(MemError(), nilHandleErr);
  DisposeHandle(nullptr);
  EXPECT_EQ(MemError(), nilHandleErr);
  Handle h = NewHandle(2);
  SetHandleSize(h, -5);
  EXPECT_EQ(MemError(), paramErr);
  EXPECT_EQ(GetHandleSize(h), 2);
  DisposeHandle(h);
}
