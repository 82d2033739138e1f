// SPDX-License-Identifier: GPL-3.0-or-later
// The event queue, its records and masks, and the tick clock.
#pragma once

#include "MacTypes.h"

struct OpaqueRgnHandle;
using RgnHandle = OpaqueRgnHandle*;

using EventKind = UInt16;
using EventMask = UInt16;
using EventModifiers = UInt16;

struct EventRecord {
  EventKind what;
  UInt32 message;
  UInt32 when;
  Point where;
  EventModifiers modifiers;
};

// The virtual key code of the Escape key (the second byte of a key event's
// message).
inline constexpr UInt8 kEscapeKeyCode = 0x35;

enum : EventKind {
  nullEvent = 0,
  mouseDown = 1,
  mouseUp = 2,
  keyDown = 3,
  keyUp = 4,
  autoKey = 5,
  updateEvt = 6,
  diskEvt = 7,
  activateEvt = 8,
  osEvt = 15,
  kHighLevelEvent = 23,
};

enum : EventMask {
  mDownMask = 1 << mouseDown,
  mUpMask = 1 << mouseUp,
  keyDownMask = 1 << keyDown,
  keyUpMask = 1 << keyUp,
  autoKeyMask = 1 << autoKey,
  updateMask = 1 << updateEvt,
  diskMask = 1 << diskEvt,
  activMask = 1 << activateEvt,
  highLevelEventMask = 0x0400,
  osMask = 1 << osEvt,
  everyEvent = 0xFFFF,
};

enum : EventModifiers {
  activeFlag = 0x0001,
  btnState = 0x0080,
  cmdKey = 0x0100,
  shiftKey = 0x0200,
  alphaLock = 0x0400,
  optionKey = 0x0800,
  controlKey = 0x1000,
};

enum : UInt32 {
  charCodeMask = 0x000000FF,
  keyCodeMask = 0x0000FF00,
};

// Takes the next event of a kind in `mask` out of the queue and returns true;
// otherwise waits, serving the current run loop's sources, and returns false
// once a source has been served or `sleep` ticks have passed, whichever comes
// first. Never waits longer than `sleep`.
Boolean WaitNextEvent(EventMask mask, EventRecord* event, UInt32 sleep, RgnHandle mouseRgn);
// Reports the next event of a kind in `mask` without taking it out of the
// queue; serves the run loop's ready sources first, without waiting.
Boolean EventAvail(EventMask mask, EventRecord* event);
// Removes queued events of the kinds in `mask`, up to the first event of a
// kind in `stopMask`. High-level events are not in this queue.
void FlushEvents(EventMask mask, EventMask stopMask);
// Ticks (1/60 s) since an arbitrary start, from the monotonic clock.
UInt32 TickCount();
// Waits `numTicks` ticks while the screen goes on drawing and the current run
// loop serves its sources; no event is taken out of the queue. *finalTicks
// (may be null) receives TickCount() at the end.
void Delay(UInt32 numTicks, UInt32* finalTicks);
