// SPDX-License-Identifier: GPL-3.0-or-later
// The screen of a binary with no window system: the command-line sender and
// the print server's backend choose it. Waiting is real (poll() on the run
// loop's descriptors, until the deadline), so Delay, WaitNextEvent and the
// run loop work as anywhere. Nothing is shown and nobody answers: menus are
// dismissed, an alert gets its default button, the file chooser is
// cancelled, and a beep makes no sound.
#pragma once

#include "../../private_header.h"

#include "screen/screen.h"

namespace platform::screen::null {

class NullScreen final : public Screen {
 public:
  void Wait(std::span<pollfd> fds, std::chrono::steady_clock::time_point deadline) override;

  void ShowMenuBar(const MenuBarModel&) override {}
  bool InMenuBar(Point) const override { return false; }
  long TrackMenu(const MenuBarModel&, Point) override { return 0; }
  void WatchDeviceChanges(std::vector<int>) override {}

  void ShowWindow(const WindowModel&) override {}
  void UpdateItem(const WindowModel&, int) override {}
  void DisposeWindow(WindowId) override {}
  void DragWindow(WindowId, Point, const Rect&) override {}
  Rect DesktopBounds() const override { return kDesktop; }
  Rect MainWindowFrame() const override { return Rect{}; }

  short RunAlert(const AlertModel&) override { return 1; }
  std::optional<std::string> ChooseFile(const ChooserOptions&) override { return std::nullopt; }
  ListAnswer RunList(const ListModel& list) override { return ListAnswer{short(list.buttons.size()), 0}; }

  void WatchSignals(int) override {}
  void ShowStatus(const std::string&) override {}
  void Beep(short) override {}

  // A desktop of the common size, so that centring a window gives sane
  // numbers; nothing is ever drawn on it.
  static constexpr Rect kDesktop{0, 0, 768, 1024};
};

}  // namespace platform::screen::null
