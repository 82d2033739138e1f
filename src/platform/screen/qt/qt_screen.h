// SPDX-License-Identifier: GPL-3.0-or-later
// The screen for people: Qt 6 Widgets on X11, Wayland or offscreen.
#pragma once

#include "../../private_header.h"

#include "application.h"
#include "input_channel.h"
#include "input_filter.h"
#include "main_window.h"
#include "menu_bar_view.h"
#include "program_window.h"

#include <map>
#include <memory>

namespace platform::screen::qt {

class QtScreen final : public Screen {
 public:
  explicit QtScreen(InputSink& sink);
  ~QtScreen() override;

  void Wait(std::span<pollfd> fds, std::chrono::steady_clock::time_point deadline) override;
  // Input, the display and the descriptors all wake Qt's loop.
  bool MayWaitPastSleep() const override { return true; }

  void ShowMenuBar(const MenuBarModel& bar) override;
  bool InMenuBar(Point where) const override;
  long TrackMenu(const MenuBarModel& bar, Point where) override;
  void WatchDeviceChanges(std::vector<int> fds) override { device_fds_ = std::move(fds); }

  void ShowWindow(const WindowModel& window) override;
  void UpdateItem(const WindowModel& window, int item) override;
  void DisposeWindow(WindowId window) override;
  void DragWindow(WindowId window, Point start, const Rect& limit) override;
  Rect DesktopBounds() const override;
  Rect MainWindowFrame() const override;

  short RunAlert(const AlertModel& alert) override;
  std::optional<std::string> ChooseFile(const ChooserOptions& options) override;
  ListAnswer RunList(const ListModel& list) override;

  void WatchSignals(int fd) override { signal_fd_ = fd; }
  void Beep(short duration) override;
  void ShowStatus(const std::string& text) override { main_window_->ShowStatus(text); }

  // For tests and pictures: the main window and a painted window.
  MainWindow& main_window() { return *main_window_; }
  ProgramWindow* window(WindowId id) const;

 private:
  // Without a window manager nobody gives the focus; take it back for the
  // front window after start and after every modal dialog.
  void ActivateFront();

  // Made in this order, gone in the opposite one: the windows, the filter
  // (while the bar it looks at is whole), the main window with its bar and
  // view, then the QApplication.
  Application application_;
  InputChannel input_;
  std::unique_ptr<MainWindow> main_window_;
  MenuBarView* menu_bar_;  // the main window's child
  InputFilter filter_;
  std::map<WindowId, std::unique_ptr<ProgramWindow>> windows_;
  std::vector<WindowId> order_;  // front window last
  int signal_fd_ = -1;           // readable when a signal asks the program to end
  std::vector<int> device_fds_;  // readable when ports or cutters came or went
};

}  // namespace platform::screen::qt
