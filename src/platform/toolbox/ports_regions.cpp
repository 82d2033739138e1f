// SPDX-License-Identifier: GPL-3.0-or-later
// The current port, rectangular regions, the desktop region and the cursor.
#include "QuickDraw.h"
#include "toolbox/toolbox.h"
#include "toolbox/testing.h"
#include "toolbox/windows.h"

#include <new>

struct OpaqueRgnHandle {
  Rect bounds{};
};

namespace {

OpaqueGrafPtr gDeskPort;
GrafPtr gCurrentPort = &gDeskPort;
int gFailRegions = 0;
OpaqueRgnHandle gDesktopRegion;  // GetGrayRgn's; never freed

}  // namespace

namespace platform::testing {

void FailNextRegions(int n) { gFailRegions = n > 0 ? n : 0; }

}  // namespace platform::testing

void GetPort(GrafPtr* port) {
  if (port) *port = gCurrentPort;
}

void SetPort(GrafPtr port) {
  if (!port || port == &gDeskPort) {
    // Null is no port; the desktop's stands in, so that GetPort never gives
    // a port that is gone.
    gCurrentPort = &gDeskPort;
    return;
  }
  // Compared by address only: a port that is gone must not be read.
  for (WindowRef window : platform::toolbox::WindowList()) {
    if (&window->port == port) gCurrentPort = port;
  }
}

RgnHandle NewRgn() {
  if (gFailRegions > 0) {
    --gFailRegions;
    return nullptr;
  }
  return new (std::nothrow) OpaqueRgnHandle;
}

void RectRgn(RgnHandle region, const Rect* rect) {
  if (!region || !rect) return;
  // An empty or inverted rectangle gives the empty region.
  if (rect->bottom <= rect->top || rect->right <= rect->left) {
    region->bounds = Rect{};
  } else {
    region->bounds = *rect;
  }
}

void DisposeRgn(RgnHandle region) {
  if (region != &gDesktopRegion) delete region;
}

Rect* GetRegionBounds(RgnHandle region, Rect* bounds) {
  if (!bounds) return nullptr;
  *bounds = region ? region->bounds : Rect{};
  return bounds;
}

RgnHandle GetGrayRgn() {
  gDesktopRegion.bounds = platform::toolbox::TheScreen().DesktopBounds();
  return &gDesktopRegion;
}

// The screen shows the window system's own cursor, which is the arrow
// whenever the program is idle; there is nothing to reset.
void InitCursor() {}
