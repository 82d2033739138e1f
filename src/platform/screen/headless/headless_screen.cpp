// SPDX-License-Identifier: GPL-3.0-or-later
#include "headless_screen.h"

#include "AppleEvents.h"
#include "toolbox/toolbox.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <ctime>

#include <poll.h>

namespace platform::screen::headless {
namespace {

// Set by each constructor, so a newer screen replaces an older one. The destructor clears it only
// if it still names the dying screen; an older screen that is still alive does not come back.
HeadlessScreen* gCurrent = nullptr;

Point Centre(const Rect& r) { return Point{short((r.top + r.bottom) / 2), short((r.left + r.right) / 2)}; }

}  // namespace

HeadlessScreen::HeadlessScreen(InputSink& sink) : sink_(sink) { gCurrent = this; }

HeadlessScreen::~HeadlessScreen() {
  if (gCurrent == this) gCurrent = nullptr;
}

HeadlessScreen* Current() { return gCurrent; }

// TheScreen() is called for its side effect, making the screen whose constructor sets gCurrent;
// the dereference relies on that screen being a headless one.
HeadlessScreen& Get() {
  toolbox::TheScreen();
  return *Current();
}

// The result points into windows_, so it holds only until a window is added or disposed of.
const WindowModel* HeadlessScreen::Window(WindowId id) const {
  auto found = std::find_if(windows_.begin(), windows_.end(), [&](const WindowModel& w) { return w.id == id; });
  return found == windows_.end() ? nullptr : &*found;
}

WindowModel* HeadlessScreen::MutableWindow(WindowId id) { return const_cast<WindowModel*>(Window(id)); }

// Titles lie side by side from the left edge, kTitleWidth each: the third (i = 2) gives h = 250, v
// = 10.
std::optional<Point> HeadlessScreen::MenuTitlePoint(short menuId) const {
  for (size_t i = 0; i < bar_.bar.size(); ++i) {
    if (bar_.bar[i].id == menuId) return Point{kMenuBarHeight / 2, short(i * kTitleWidth + kTitleWidth / 2)};
  }
  return std::nullopt;
}

// Items count from 1 and their bounds are relative to the window: an item centred at (20, 50) in a
// window with top 100 and left 200 gives v = 120, h = 250.
std::optional<Point> HeadlessScreen::ItemPoint(WindowId id, int item) const {
  const WindowModel* window = Window(id);
  if (!window || item < 1 || size_t(item) > window->items.size()) return std::nullopt;
  const Point local = Centre(window->items[size_t(item) - 1].bounds);
  return Point{short(window->bounds.top + local.v), short(window->bounds.left + local.h)};
}

// The title bar lies above the window's bounds: with top 100 the point has v = 90.
std::optional<Point> HeadlessScreen::TitleBarPoint(WindowId id) const {
  const WindowModel* window = Window(id);
  if (!window) return std::nullopt;
  return Point{short(window->bounds.top - kTitleBarHeight / 2),
               short((window->bounds.left + window->bounds.right) / 2)};
}

void HeadlessScreen::PressKey(char character, EventModifiers modifiers, UInt8 virtualKey, bool autoRepeat) {
  posted_ = true;
  if ((modifiers & cmdKey) && std::tolower(static_cast<unsigned char>(character)) == 'q') {
    sink_.PostAppleEvent(kAEQuitApplication);
    return;
  }
  EventRecord event{};
  event.what = autoRepeat ? autoKey : keyDown;
  // Key code in bits 8-15, character in the low byte: key 0x0B with 'b' (0x62) gives 0x0B62. The
  // cast stops a character above 0x7F from sign-extending over the key code.
  event.message = (UInt32(virtualKey) << 8) | static_cast<unsigned char>(character);
  event.modifiers = modifiers;
  sink_.PostEvent(event);
}

void HeadlessScreen::MouseDown(Point where, EventModifiers modifiers) {
  posted_ = true;
  EventRecord event{};
  event.what = mouseDown;
  event.where = where;
  event.modifiers = modifiers;
  sink_.PostEvent(event);
}

void HeadlessScreen::CloseMainWindow() { PostAppleEvent(kAEQuitApplication); }

void HeadlessScreen::PostAppleEvent(FourCharCode eventId, std::vector<std::string> files) {
  posted_ = true;
  sink_.PostAppleEvent(eventId, std::move(files));
}

void HeadlessScreen::Wait(std::span<pollfd> fds, std::chrono::steady_clock::time_point deadline) {
  // Cleared here because a Wait that ends early never reaches ppoll, and the caller would then
  // read stale results.
  for (auto& p : fds) p.revents = 0;
  // Must come before OnWait, whose posts set it again; input posted before this Wait does not cut
  // it short.
  posted_ = false;
  ++waits_;
  if (user_) user_->OnWait(*this, waits_);
  if (posted_) return;
  while (true) {
    // Worked out afresh on each turn, so a wait interrupted by a signal handler (EINTR) resumes
    // with only the time left. A deadline already past becomes 0, and ppoll then looks once
    // without blocking.
    const auto left = deadline - std::chrono::steady_clock::now();
    const auto ns = std::max<long long>(0, std::chrono::duration_cast<std::chrono::nanoseconds>(left).count());
    const timespec timeout{time_t(ns / 1000000000), long(ns % 1000000000)};
    const int ready = ppoll(fds.data(), fds.size(), &timeout, nullptr);
    if (ready >= 0 || errno != EINTR) return;
  }
}

void HeadlessScreen::ShowMenuBar(const MenuBarModel& bar) { bar_ = bar; }

bool HeadlessScreen::InMenuBar(Point where) const {
  return where.v >= kDesktop.top && where.v < kDesktop.top + kMenuBarHeight && where.h >= kDesktop.left &&
         where.h < kDesktop.right;
}

// Only looks, with a zero timeout, and reads nothing, so the signal stays pending for whoever
// serves it and each enclosing nested call sees it too.
bool HeadlessScreen::SignalPending() const {
  if (signal_fd_ < 0) return false;
  pollfd ready{signal_fd_, POLLIN, 0};
  return poll(&ready, 1, 0) > 0 && (ready.revents & POLLIN);
}

bool HeadlessScreen::DeviceChangePending() const {
  for (int fd : device_fds_) {
    pollfd ready{fd, POLLIN, 0};
    if (poll(&ready, 1, 0) > 0 && (ready.revents & POLLIN)) return true;
  }
  return false;
}

long HeadlessScreen::TrackMenu(const MenuBarModel& bar, Point where) {
  bar_ = bar;
  tracked_.push_back(bar);
  const auto closed = [this] { return SignalPending() || DeviceChangePending(); };
  long choice = user_ && !closed() ? user_->TrackMenu(*this, bar, where) : 0;
  // A device that came or went while the user looked closes the menus under
  // the user's hand: what was chosen in them is no choice.
  if (closed()) choice = 0;
  if (choice == kChooseQuit) {
    sink_.PostAppleEvent(kAEQuitApplication);
    return 0;
  }
  return choice;
}

void HeadlessScreen::ShowWindow(const WindowModel& window) {
  if (WindowModel* shown = MutableWindow(window.id)) {
    *shown = window;
  } else {
    // A new window goes in front; one already shown is replaced in place above and keeps its
    // position in the order.
    windows_.insert(windows_.begin(), window);
  }
}

void HeadlessScreen::UpdateItem(const WindowModel& window, int item) {
  WindowModel* shown = MutableWindow(window.id);
  if (!shown || item < 1 || size_t(item) > window.items.size()) return;
  // Follows the caller's item count, so the index below is in range; only the one item is copied,
  // and the others keep what was last shown.
  shown->items.resize(window.items.size());
  shown->items[size_t(item) - 1] = window.items[size_t(item) - 1];
}

void HeadlessScreen::DisposeWindow(WindowId window) {
  if (const WindowModel* shown = Window(window)) {
    // The last few: a long benchmark disposes many.
    if (disposed_.size() >= kDisposedKept) disposed_.erase(disposed_.begin());
    disposed_.push_back(*shown);
  }
  std::erase_if(windows_, [&](const WindowModel& w) { return w.id == window; });
}

void HeadlessScreen::DragWindow(WindowId id, Point start, const Rect& limit) {
  WindowModel* window = MutableWindow(id);
  if (!window || !user_) return;
  const auto end = user_->DragTo(*this, *window, start);
  if (!end) return;
  // Keep the point that is held inside the limit, as a window manager does.
  const short v = std::clamp(end->v, limit.top, short(std::max(limit.top, short(limit.bottom - 1))));
  // The limit's right edge is exclusive, hence the - 1. The inner max keeps the upper bound from
  // falling below the lower one when the limit is empty, which std::clamp does not allow.
  const short h = std::clamp(end->h, limit.left, short(std::max(limit.left, short(limit.right - 1))));
  // The window moves by as much as the held point did and keeps its size: a start at v = 90
  // clamped to 20 gives dv = -70, so top 100 becomes 30.
  const short dv = short(v - start.v), dh = short(h - start.h);
  Rect& b = window->bounds;
  b = Rect{short(b.top + dv), short(b.left + dh), short(b.bottom + dv), short(b.right + dh)};
  sink_.WindowMoved(id, b);
}

short HeadlessScreen::RunAlert(const AlertModel& alert) {
  alerts_.push_back(alert);
  const short count = short(std::max<size_t>(alert.buttons.size(), 1));
  const short last = alert.cancelButton >= 1 && alert.cancelButton <= count ? alert.cancelButton : count;
  const short pressed = user_ && !SignalPending() ? user_->RunAlert(*this, alert) : 1;
  return SignalPending() ? last : pressed;
}

std::optional<std::string> HeadlessScreen::ChooseFile(const ChooserOptions& options) {
  choosers_.push_back(options);
  auto chosen = user_ && !SignalPending() ? user_->ChooseFile(*this, options) : std::nullopt;
  if (SignalPending()) return std::nullopt;
  return chosen;
}

ListAnswer HeadlessScreen::RunList(const ListModel& list) {
  lists_.push_back(list);
  const ListAnswer closed{short(list.buttons.size()), 0};
  if (!user_ || SignalPending()) return closed;
  const ListAnswer answer = user_->RunList(*this, list);
  if (SignalPending() || answer.button < 1 || size_t(answer.button) > list.buttons.size()) return closed;
  // As the Qt screen: the first button cannot be pressed without a row.
  if (answer.button == 1 && list.firstNeedsRow && (answer.row < 1 || size_t(answer.row) > list.rows.size()))
    return closed;
  return answer;
}

}  // namespace platform::screen::headless
