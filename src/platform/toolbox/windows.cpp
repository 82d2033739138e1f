// SPDX-License-Identifier: GPL-3.0-or-later
// The window list: front window, hit testing, dragging and titles.
#include "MacWindows.h"
#include "corefoundation/cf_object.h"
#include "toolbox/toolbox.h"
#include "toolbox/windows.h"

#include <algorithm>

namespace platform::toolbox {
namespace {

// The strip's bottom is the content's top, and Contains leaves bottom edges out, so no point is in
// both. With the content's top at 100, the title bar covers rows 80 to 99 and row 100 is content.
Rect TitleBarOf(const OpaqueWindowPtr& w) {
  return Rect{short(w.bounds.top - kTitleBarHeight), w.bounds.left, w.bounds.top, w.bounds.right};
}

// Hands the screen a fresh model of the whole dialog. A window without a dialog has no model, so
// nothing is sent.
void Show(const OpaqueWindowPtr& window) {
  if (window.dialog) TheScreen().ShowWindow(ModelOf(*window.dialog));
}

}  // namespace

std::vector<WindowRef>& WindowList() {
  static std::vector<WindowRef> windows;
  return windows;
}

// Compares addresses only and never reads through `window`, so null is a valid question.
bool IsLiveWindow(const OpaqueWindowPtr* window) {
  const auto& list = WindowList();
  return window && std::find(list.begin(), list.end(), window) != list.end();
}

void AddWindow(WindowRef window, WindowRef behind) {
  auto& list = WindowList();
  // kFirstWindowOfClass is a marker and not a window in the list, so it is tested before the
  // search.
  if (behind == kFirstWindowOfClass) {
    list.insert(list.begin(), window);
    return;
  }
  auto place = std::find(list.begin(), list.end(), behind);
  // insert places before its position, hence the + 1: with A, B and `behind` A, the result is A,
  // window, B. A null or unlisted `behind` is not found and means the back.
  list.insert(place == list.end() ? list.end() : place + 1, window);
}

void RemoveWindow(WindowRef window) {
  std::erase(WindowList(), window);
  GrafPtr current = nullptr;
  GetPort(&current);
  // The port is a member of the window, so it must not stay current once the window goes. Call
  // this while `window` still exists.
  if (current == &window->port) SetPort(nullptr);
}

screen::WindowId NewWindowId() {
  static screen::WindowId next = 0;
  return ++next;
}

// Changes the record only and does not call the screen, which has already moved the window. An
// unknown ID changes nothing.
void MoveWindow(screen::WindowId id, const Rect& bounds) {
  for (WindowRef window : WindowList()) {
    if (window->id == id) window->bounds = bounds;
  }
}

}  // namespace platform::toolbox

using namespace platform::toolbox;

WindowRef FrontWindow() {
  for (WindowRef window : WindowList()) {
    if (window->visible) return window;
  }
  return nullptr;
}

WindowPartCode FindWindow(Point where, WindowRef* window) {
  // Cleared first, so the menu bar and desktop answers come with a null window.
  if (window) *window = nullptr;
  if (TheScreen().InMenuBar(where)) return inMenuBar;
  for (WindowRef candidate : WindowList()) {
    if (!candidate->visible) continue;
    WindowPartCode part = inDesk;
    if (Contains(candidate->bounds, where)) {
      part = inContent;
    } else if (Contains(TitleBarOf(*candidate), where)) {
      part = inDrag;
    }
    if (part != inDesk) {
      if (window) *window = candidate;
      return part;
    }
  }
  return inDesk;
}

void DragWindow(WindowRef window, Point startPoint, const Rect* boundsRect) {
  if (!IsLiveWindow(window)) return;
  // The record's bounds are not touched here; they follow when the screen reports the move through
  // WindowMoved.
  const Rect limit = boundsRect ? *boundsRect : TheScreen().DesktopBounds();
  TheScreen().DragWindow(window->id, startPoint, limit);
}

SInt16 GetWVariant(WindowRef window) { return IsLiveWindow(window) ? window->variant : 0; }

OSStatus SetWindowTitleWithCFString(WindowRef window, CFStringRef title) {
  if (!IsLiveWindow(window) || !title) return paramErr;
  window->title = platform::cf::Utf8(title);
  Show(*window);
  return noErr;
}

CGrafPtr GetWindowPort(WindowRef window) { return IsLiveWindow(window) ? &window->port : nullptr; }

void SetPortWindowPort(WindowRef window) {
  if (IsLiveWindow(window)) SetPort(&window->port);
}

Rect* GetWindowPortBounds(WindowRef window, Rect* bounds) {
  if (!bounds) return nullptr;
  *bounds = Rect{};
  if (IsLiveWindow(window)) {
    // In the port's own coordinates the content starts at 0, 0: bounds of 100, 50, 300, 450 give
    // 0, 0, 200, 400. A window not in the list leaves the empty rectangle.
    const Rect& b = window->bounds;
    *bounds = Rect{0, 0, short(b.bottom - b.top), short(b.right - b.left)};
  }
  return bounds;
}
