// SPDX-License-Identifier: GPL-3.0-or-later
// What the Toolbox files share inside the platform layer: the one screen,
// the input queue it feeds, and conversions between Pascal strings and the
// UTF-8 text the screen shows.
#pragma once

#include "../private_header.h"

#include "MacTypes.h"
#include "screen/screen.h"

#include <string>
#include <string_view>

namespace platform::toolbox {

// The screen, made through MakeScreen on first use and kept for the run.
screen::Screen& TheScreen();

// The sink the screen feeds. Its calls are what a screen does: tests may post
// through it too.
screen::InputSink& Sink();

// Makes SIGTERM, SIGINT and SIGHUP post 'quit' (keyAEQuitReason kAEReallyLogOut)
// through a run-loop source on the main thread's run loop, kept for the
// run. Returns the descriptor that turns readable on a signal, for the
// screen's nested loops; -1 when there is none.
int InstallSignalSource();

// The tick clock, as TickCount reads it, for the Toolbox's own records.
UInt32 Ticks();
// The program looked at something that changes with time (the clock, the
// event queue without waiting): its next WaitNextEvent hands out its null
// event when the sleep runs out, as always. Until then, a program that has
// only waited since its last null event is owed nothing new at the end of
// its sleep (see WaitNextEvent).
void NoteProgramLooked();

// Pushes dialog items whose text changed since their last redraw to the
// screen (what an update event would do).
void RedrawInvalidItems();
// Updates a window's place after the screen moved it.
void MoveWindow(screen::WindowId window, const Rect& bounds);

// Whether the point lies inside the rectangle (its right and bottom edges
// are outside).
inline bool Contains(const Rect& r, Point p) {
  return p.v >= r.top && p.v < r.bottom && p.h >= r.left && p.h < r.right;
}

// Text of a Pascal string as UTF-8; bytes that are not UTF-8 become U+FFFD.
// Null gives the empty string.
std::string FromPascal(ConstStr255Param text);
// Length of the valid UTF-8 sequence that starts at text[i] (i inside the
// text), with its code point in `codePoint` when that is not null; 0 when
// the bytes there do not form one (overlong forms, surrogates and values
// above U+10FFFF included).
size_t Utf8Sequence(std::string_view text, size_t i, char32_t* codePoint);
// Replaces invalid UTF-8 sequences by U+FFFD.
std::string ValidUtf8(std::string_view text);
// Writes `text` as a Pascal string, cut to 255 bytes without splitting a
// UTF-8 sequence. A null destination is ignored.
void ToPascal(std::string_view text, StringPtr out);

}  // namespace platform::toolbox
