// SPDX-License-Identifier: GPL-3.0-or-later
// Whether the Qt screen can be made, judged from the environment before any
// QApplication exists (QApplication aborts the process without a display).
#include "display_check.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using platform::screen::qt::CanReachWindowSystem;
using platform::screen::qt::DisplayEnvironment;

TEST(DisplayCheck, ReachableOnlyWhenAPlatformQtWouldTryCanStart) {
  struct Case {
    std::optional<std::string> platform;
    std::string display;
    std::string wayland;
    std::string socket;
    bool reachable;
  };
  const Case cases[] = {
      // No platform named: Qt picks xcb or wayland by the session.
      {std::nullopt, "", "", "", false},
      {std::nullopt, ":0", "", "", true},
      {std::nullopt, "", "wayland-0", "", true},
      {std::nullopt, "", "", "5", true},
      {"", "", "", "", false},  // set but empty counts as not set, as in Qt
      // Platforms that need a display server, with and without one.
      {"xcb", "", "", "", false},
      {"xcb", "", "wayland-0", "", false},
      {"xcb", ":1", "", "", true},
      {"wayland", ":1", "", "", false},
      {"wayland", "", "wayland-1", "", true},
      {"wayland-egl", "", "", "7", true},
      // Platforms that need none, with options after the colon.
      {"offscreen", "", "", "", true},
      {"offscreen:enable_fonts", "", "", "", true},
      {"minimal", "", "", "", true},
      {"vnc:size=800x600", "", "", "", true},
      // A fallback list: the first entry that can start counts.
      {"wayland;xcb", "", "", "", false},
      {"wayland;xcb", ":0", "", "", true},
      {"xcb;offscreen", "", "", "", true},
      // A plugin we do not know is Qt's to judge.
      {"someplugin", "", "", "", true},
  };
  for (const Case& c : cases) {
    DisplayEnvironment environment;
    if (c.platform) environment.platform = *c.platform;
    environment.display = c.display;
    environment.wayland_display = c.wayland;
    environment.wayland_socket = c.socket;
    EXPECT_EQ(CanReachWindowSystem(environment), c.reachable)
        << "platform " << c.platform.value_or("(unset)") << ", DISPLAY '" << c.display << "', WAYLAND_DISPLAY '"
        << c.wayland << "', WAYLAND_SOCKET '" << c.socket << "'";
  }
}

TEST(DisplayCheck, CommandLinePlatformWinsOverTheEnvironment) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  unsetenv("WAYLAND_SOCKET");
  const char* plain[] = {"plotfeed", nullptr};
  EXPECT_TRUE(CanReachWindowSystem(platform::screen::qt::ProcessDisplayEnvironment(1, plain)));
  const char* xcb[] = {"plotfeed", "-platform", "xcb", nullptr};
  EXPECT_FALSE(CanReachWindowSystem(platform::screen::qt::ProcessDisplayEnvironment(3, xcb)));
  // A trailing -platform with no name names nothing.
  const char* dangling[] = {"plotfeed", "-platform", nullptr};
  EXPECT_TRUE(CanReachWindowSystem(platform::screen::qt::ProcessDisplayEnvironment(2, dangling)));
}

}  // namespace
