// SPDX-License-Identifier: GPL-3.0-or-later
// Windows: the window list, hit testing and dragging.
//
// The program has no document window. The main window that carries the menu
// bar belongs to the screen and is not in this list, so FrontWindow is null
// while no dialog is open.
#pragma once

#include "CoreFoundation.h"
#include "QuickDraw.h"

struct OpaqueWindowPtr;
using WindowRef = OpaqueWindowPtr*;
using WindowPtr = WindowRef;
using WindowPartCode = SInt16;

// Parts of the screen under a point (FindWindow).
enum : WindowPartCode {
  inDesk = 0,
  inNoWindow = 0,
  inMenuBar = 1,
  inSysWindow = 2,
  inContent = 3,
  inDrag = 4,
  inGrow = 5,
  inGoAway = 6,
  inZoomIn = 7,
  inZoomOut = 8,
};

// Window definition variants (GetWVariant).
enum : SInt16 {
  documentProc = 0,
  dBoxProc = 1,
  plainDBox = 2,
  altDBoxProc = 3,
  noGrowDocProc = 4,
  movableDBoxProc = 5,
};

// The frontmost visible window, or null when none is open.
WindowRef FrontWindow();
// The part of the screen under the global point `where`; `window` is set to
// the window hit (null for inDesk and inMenuBar).
WindowPartCode FindWindow(Point where, WindowRef* window);
// Lets the user drag the window by its title bar from `startPoint`, keeping
// it inside `boundsRect` (global coordinates). Null window is ignored.
void DragWindow(WindowRef window, Point startPoint, const Rect* boundsRect);
// The window's definition variant; 0 for null.
SInt16 GetWVariant(WindowRef window);
// Sets the title. paramErr for a null window or string.
OSStatus SetWindowTitleWithCFString(WindowRef window, CFStringRef title);
// The window's own port; null for null.
CGrafPtr GetWindowPort(WindowRef window);
void SetPortWindowPort(WindowRef window);
// The window's content area in global coordinates into `bounds`.
Rect* GetWindowPortBounds(WindowRef window, Rect* bounds);

// Ours, not the Toolbox's: whether this process can show windows at all (the
// Qt screen needs a window system to reach; the headless screen always can).
// `argc` and `argv` are the process's command line, which may name a Qt
// platform. Makes and shows nothing, so it may be called before anything else.
Boolean CanShowWindows(int argc, const char* const argv[]);

// The status text of the main window, the one that carries the menu bar (not
// a window of this list): lines separated by '\n', shown as plain text. Null
// clears it. A call of this platform's own; the program tells there what a
// Send would use.
void SetStatusText(CFStringRef text);
