// SPDX-License-Identifier: GPL-3.0-or-later
#include "display_check.h"

#include <cstdlib>
#include <string_view>

namespace platform::screen::qt {
namespace {

// Only the two plugins that talk to a display server are judged here; any
// other (offscreen, a framebuffer, VNC, one we do not know) is left to Qt.
bool PlatformCanStart(std::string_view name, const DisplayEnvironment& environment) {
  // A plugin may carry options after a colon ("xcb:foo", "offscreen:enable_fonts").
  name = name.substr(0, name.find(':'));
  if (name == "xcb") return !environment.display.empty();
  if (name.starts_with("wayland")) {  // wayland, wayland-egl, wayland-brcm
    return !environment.wayland_display.empty() || !environment.wayland_socket.empty();
  }
  return true;
}

std::string_view Variable(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::string_view(value) : std::string_view();
}

}  // namespace

bool CanReachWindowSystem(const DisplayEnvironment& environment) {
  if (!environment.platform || environment.platform->empty()) {
    return !environment.display.empty() || !environment.wayland_display.empty() || !environment.wayland_socket.empty();
  }
  std::string_view list = *environment.platform;
  while (!list.empty()) {
    const size_t end = list.find(';');
    if (PlatformCanStart(list.substr(0, end), environment)) return true;
    if (end == std::string_view::npos) break;
    list.remove_prefix(end + 1);
  }
  return false;
}

DisplayEnvironment ProcessDisplayEnvironment(int argc, const char* const argv[]) {
  DisplayEnvironment environment;
  if (const char* platform = std::getenv("QT_QPA_PLATFORM")) environment.platform = platform;
  // The command line's -platform wins over the environment, as in Qt.
  for (int i = 1; i + 1 < argc; ++i) {
    const std::string_view word = argv[i];
    if (word == "-platform" || word == "--platform") environment.platform = argv[i + 1];
  }
  environment.display = Variable("DISPLAY");
  environment.wayland_display = Variable("WAYLAND_DISPLAY");
  environment.wayland_socket = Variable("WAYLAND_SOCKET");
  return environment;
}

}  // namespace platform::screen::qt
