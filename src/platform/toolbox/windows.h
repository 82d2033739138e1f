// SPDX-License-Identifier: GPL-3.0-or-later
// The window list, ports and dialog items behind WindowRef, GrafPtr,
// DialogRef and ControlRef. Only the Toolbox files look inside.
#pragma once

#include "../private_header.h"

#include "Controls.h"
#include "Dialogs.h"
#include "MacWindows.h"
#include "QuickDraw.h"
#include "screen/screen.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct OpaqueGrafPtr {
  OpaqueWindowPtr* window = nullptr;  // null for the desktop's port
};

struct OpaqueWindowPtr {
  platform::screen::WindowId id = 0;
  std::string title;
  Rect bounds{};  // content, global coordinates
  short variant = 0;
  bool visible = true;
  OpaqueGrafPtr port;
  OpaqueDialogPtr* dialog = nullptr;  // the dialog this window belongs to
};

struct OpaqueControlRef {
  OpaqueDialogPtr* dialog = nullptr;
  int item = 0;  // 1-based
  SInt16 value = 0;
  SInt16 minimum = 0;
  SInt16 maximum = 0;
  ControlPartCode hilite = 0;
};

namespace platform::toolbox {

struct DialogItemRecord {
  screen::ItemKind kind = screen::ItemKind::kUserItem;
  Rect bounds{};
  std::string title;                          // a button's title
  Handle text = nullptr;                      // a static text's handle (owned)
  std::unique_ptr<OpaqueControlRef> control;  // buttons and the progress bar
  bool enabled = true;
  bool invalid = false;                                // changed since it was last drawn
  std::shared_ptr<const screen::ItemDrawing> drawing;  // a user item's, null for none
  std::size_t drawingDone = 0;
};

}  // namespace platform::toolbox

struct OpaqueDialogPtr {
  OpaqueWindowPtr window;
  Handle itemList = nullptr;  // the dialog's own block, as the item list copy was
  std::vector<platform::toolbox::DialogItemRecord> items;
};

namespace platform::toolbox {

// The title bar that FindWindow reports as inDrag lies this high above a
// window's content.
inline constexpr short kTitleBarHeight = 20;

// Front to back.
std::vector<WindowRef>& WindowList();
// Whether `window` is in the list (not disposed).
bool IsLiveWindow(const OpaqueWindowPtr* window);
// Adds a new window: in front when `behind` is kFirstWindowOfClass, at the
// back when it is null, else right behind that window.
void AddWindow(WindowRef window, WindowRef behind);
// Takes the window out of the list; the current port falls back to the
// desktop's if it was the window's.
void RemoveWindow(WindowRef window);
screen::WindowId NewWindowId();

// Whether `control` belongs to an open dialog.
bool IsLiveControl(const OpaqueControlRef* control);
// Substitutes ^0 to ^3 with the texts last given to ParamText.
std::string SubstituteParams(std::string_view text);

// The model of a dialog's window, as the screen shows it.
screen::WindowModel ModelOf(const OpaqueDialogPtr& dialog);
screen::DialogItemModel ItemModelOf(const DialogItemRecord& item);

}  // namespace platform::toolbox
