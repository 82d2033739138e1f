// SPDX-License-Identifier: GPL-3.0-or-later
// Graphics ports, regions and the cursor.
//
// There is no drawing here: a port only says where dialog drawing goes, and a
// region is a rectangle (the only kind the program makes).
#pragma once

#include "Events.h"
#include "MacTypes.h"

struct OpaqueGrafPtr;
using GrafPtr = OpaqueGrafPtr*;
using CGrafPtr = GrafPtr;

// The current port; before any SetPort it is the desktop's port.
void GetPort(GrafPtr* port);
// Makes `port` current. A null or unknown port (a disposed window's) is ignored.
void SetPort(GrafPtr port);

// A new empty region, or null when no memory is left.
RgnHandle NewRgn();
// Sets the region to the rectangle. A null region or rectangle is ignored.
void RectRgn(RgnHandle region, const Rect* rect);
// Frees the region; null is ignored.
void DisposeRgn(RgnHandle region);
// Writes the region's bounding box into `bounds` and returns `bounds`.
// A null region gives an empty rectangle.
Rect* GetRegionBounds(RgnHandle region, Rect* bounds);
// The desktop region (all screens); owned by the system, never disposed.
RgnHandle GetGrayRgn();

// Sets the cursor to the arrow.
void InitCursor();
