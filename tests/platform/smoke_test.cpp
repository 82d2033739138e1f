/*
 * Installs menu bar 128 through the Menu Manager and reads one item's text back through the
 * scripted user.
 */
#include "MacMemory.h"
#include "Menus.h"
#include "scripted_user.h"

#include <gtest/gtest.h>

TEST(Smoke, MenuBarLoads) {
  plotfeed::testing::ScriptedUser user;
  Handle bar = GetNewMBar(128);
  ASSERT_NE(bar, nullptr);
  SetMenuBar(bar);
  DrawMenuBar();
  DisposeHandle(bar);
  EXPECT_EQ(user.ItemText(128, 1), "Send File via Serial Port…");
}
