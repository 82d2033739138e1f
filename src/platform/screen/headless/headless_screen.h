// SPDX-License-Identifier: GPL-3.0-or-later
// The headless screen: no window system. It keeps what a real screen would
// show (the menu bar, the windows with their items, alerts, beeps) where a
// test can read it, waits with poll() on the run loop's descriptors, and asks
// a User (the scripted user of the tests) whatever a person would decide.
#pragma once

#include "../../private_header.h"

#include "AppleEvents.h"
#include "screen/screen.h"

#include <optional>
#include <string>
#include <vector>

namespace platform::screen::headless {

class HeadlessScreen;

// Stands in for the person in front of the screen. Every call has a default:
// nobody there dismisses menus, takes an alert's default button, cancels the
// file chooser and drags nothing.
class User {
 public:
  virtual ~User() = default;
  // Called at the start of every Wait (the first is number 1); input posted
  // here ends that Wait at once.
  virtual void OnWait(HeadlessScreen& /*screen*/, long /*waitNumber*/) {}
  // (menu << 16) | item, 0 to dismiss, or kChooseQuit for the screen's Quit.
  virtual long TrackMenu(HeadlessScreen& /*screen*/, const MenuBarModel& /*bar*/, Point /*where*/) { return 0; }
  virtual short RunAlert(HeadlessScreen& /*screen*/, const AlertModel& /*alert*/) { return 1; }
  virtual std::optional<std::string> ChooseFile(HeadlessScreen& /*screen*/, const ChooserOptions& /*options*/) {
    return std::nullopt;
  }
  // The list window: nobody there closes it (the last button, no row).
  virtual ListAnswer RunList(HeadlessScreen& /*screen*/, const ListModel& list) {
    return ListAnswer{short(list.buttons.size()), 0};
  }
  // Where the title-bar point that started a drag ends up; nullopt: no move.
  virtual std::optional<Point> DragTo(HeadlessScreen& /*screen*/, const WindowModel& /*window*/, Point /*start*/) {
    return std::nullopt;
  }
};

// TrackMenu's answer for the Quit item the screen adds to the first menu.
inline constexpr long kChooseQuit = -1;

class HeadlessScreen final : public Screen {
 public:
  static constexpr Rect kDesktop{0, 0, 768, 1024};
  static constexpr short kMenuBarHeight = 20;
  static constexpr short kTitleWidth = 100;  // each bar title's width
  static constexpr short kTitleBarHeight = 20;
  // Where the main window is at start: its frame, at the top of the desktop
  // under the menu bar and centred across it, of the Qt screen's size.
  static constexpr Rect kMainWindowFrame{40, 252, 210, 772};

  // The newest screen made is Current() while it lives.
  explicit HeadlessScreen(InputSink& sink);
  ~HeadlessScreen() override;
  HeadlessScreen(const HeadlessScreen&) = delete;
  HeadlessScreen& operator=(const HeadlessScreen&) = delete;

  // Null: nobody is there.
  void SetUser(User* user) { user_ = user; }
  User* user() const { return user_; }
  InputSink& sink() { return sink_; }

  // --- What is shown -------------------------------------------------------
  const MenuBarModel& menuBar() const { return bar_; }
  // Front to back.
  const std::vector<WindowModel>& windows() const { return windows_; }
  const WindowModel* Window(WindowId id) const;
  // The windows disposed last (at most kDisposedKept), each as it was last
  // shown, oldest first.
  static constexpr std::size_t kDisposedKept = 16;
  const std::vector<WindowModel>& windowsDisposed() const { return disposed_; }
  const std::vector<AlertModel>& alertsShown() const { return alerts_; }
  const std::vector<ChooserOptions>& choosersShown() const { return choosers_; }
  const std::vector<ListModel>& listsShown() const { return lists_; }
  const std::vector<short>& beeps() const { return beeps_; }
  // The main window's status text as shown now, and every text shown, oldest
  // first (a repeat of the same text is kept too).
  const std::string& statusText() const { return status_; }
  const std::vector<std::string>& statusHistory() const { return status_history_; }
  // The bar as it was at each TrackMenu, oldest first.
  const std::vector<MenuBarModel>& menusTracked() const { return tracked_; }
  long waitCount() const { return waits_; }
  // The descriptors that end a menu tracking (WatchDeviceChanges).
  const std::vector<int>& deviceChangeFds() const { return device_fds_; }

  // --- The main window ------------------------------------------------------
  // Moves the main window's frame, as the user or a window manager would;
  // an empty rectangle: the place is not known (as on Wayland).
  void SetMainWindowFrame(const Rect& frame) { main_frame_ = frame; }

  // --- Where things are (global points) -------------------------------------
  // On the title of a bar menu; nullopt when it is not in the bar.
  std::optional<Point> MenuTitlePoint(short menuId) const;
  std::optional<Point> ItemPoint(WindowId window, int item) const;
  std::optional<Point> TitleBarPoint(WindowId window) const;

  // --- Input, queued through the sink -------------------------------------
  // A key press: keyDown with the character and virtual key code. With the
  // Command bit, 'q' chooses the screen's Quit item instead (posts 'quit').
  void PressKey(char character, EventModifiers modifiers = 0, UInt8 virtualKey = 0, bool autoRepeat = false);
  void MouseDown(Point where, EventModifiers modifiers = 0);
  // What closing the main window does.
  void CloseMainWindow();
  void PostAppleEvent(FourCharCode eventId, std::vector<std::string> files = {});
  // Files dropped on the main window, as the window system hands them over.
  void Drop(std::vector<std::string> paths) { PostAppleEvent(kAEDropDocuments, std::move(paths)); }

  // --- Screen --------------------------------------------------------------
  void Wait(std::span<pollfd> fds, std::chrono::steady_clock::time_point deadline) override;
  // Only with nobody there: a user acts at the start of a Wait.
  bool MayWaitPastSleep() const override { return user_ == nullptr; }
  void ShowMenuBar(const MenuBarModel& bar) override;
  bool InMenuBar(Point where) const override;
  long TrackMenu(const MenuBarModel& bar, Point where) override;
  void WatchDeviceChanges(std::vector<int> fds) override { device_fds_ = std::move(fds); }
  void ShowWindow(const WindowModel& window) override;
  void UpdateItem(const WindowModel& window, int item) override;
  void DisposeWindow(WindowId window) override;
  void DragWindow(WindowId window, Point start, const Rect& limit) override;
  Rect DesktopBounds() const override { return kDesktop; }
  Rect MainWindowFrame() const override { return main_frame_; }
  short RunAlert(const AlertModel& alert) override;
  std::optional<std::string> ChooseFile(const ChooserOptions& options) override;
  ListAnswer RunList(const ListModel& list) override;
  void WatchSignals(int fd) override { signal_fd_ = fd; }
  void Beep(short duration) override { beeps_.push_back(duration); }
  void ShowStatus(const std::string& text) override {
    status_ = text;
    status_history_.push_back(text);
  }

 private:
  WindowModel* MutableWindow(WindowId id);
  // Whether a signal waits to be served: a nested call then ends, whatever
  // the user answered (or before the user is asked).
  bool SignalPending() const;
  // Whether ports or cutters came or went since the Toolbox last served the
  // watch: an open menu then closes.
  bool DeviceChangePending() const;

  InputSink& sink_;
  User* user_ = nullptr;
  int signal_fd_ = -1;
  std::vector<int> device_fds_;
  Rect main_frame_ = kMainWindowFrame;
  bool posted_ = false;  // input posted during the current Wait
  long waits_ = 0;
  MenuBarModel bar_;
  std::vector<WindowModel> windows_;
  std::vector<WindowModel> disposed_;
  std::vector<AlertModel> alerts_;
  std::vector<ChooserOptions> choosers_;
  std::vector<ListModel> lists_;
  std::vector<short> beeps_;
  std::string status_;
  std::vector<std::string> status_history_;
  std::vector<MenuBarModel> tracked_;
};

// The headless screen the Toolbox made, or null before the Toolbox's first use.
HeadlessScreen* Current();
// The Toolbox's headless screen, made if it is not there yet (the binary must
// link the headless screen as its screen).
HeadlessScreen& Get();

}  // namespace platform::screen::headless
