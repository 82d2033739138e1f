// SPDX-License-Identifier: GPL-3.0-or-later
// Whether Qt can reach a window system, decided before any QApplication is
// made: without one, QApplication's constructor aborts the process.
#pragma once

#include "../../private_header.h"

#include <optional>
#include <string_view>

namespace platform::screen::qt {

struct DisplayEnvironment {
  // The platform asked for with -platform (or --platform) on the command line,
  // else QT_QPA_PLATFORM; nullopt when neither is set. Qt reads it as a list
  // separated by ';' and takes the first entry that loads.
  std::optional<std::string_view> platform;
  std::string_view display;          // DISPLAY
  std::string_view wayland_display;  // WAYLAND_DISPLAY
  std::string_view wayland_socket;   // WAYLAND_SOCKET: a socket handed over by the compositor
};

// False when every platform Qt would try needs a display server it cannot
// reach: xcb without DISPLAY, wayland without a Wayland display. Platforms
// that need none (offscreen, a framebuffer, VNC) and ones not known here
// count as reachable. With no platform named, either kind of display will do.
bool CanReachWindowSystem(const DisplayEnvironment& environment);

// The environment of this process and its command line.
DisplayEnvironment ProcessDisplayEnvironment(int argc, const char* const argv[]);

}  // namespace platform::screen::qt
