// SPDX-License-Identifier: GPL-3.0-or-later
// Counts the time the program spends inside its event calls while a
// transfer runs: there the USB job waits for the write in flight. The bench
// binary is linked with --wrap for EventAvail and WaitNextEvent, so every
// call the program makes passes through here first.
//
// A run of EventAvail calls with no WaitNextEvent between them counts as one
// wait (a key poll that looks at the queue without taking from it); each
// WaitNextEvent is one wait of its own. A wait of 4 ticks or more is a 5-tick
// poll that ran out: no completion ended it. (Polls of 5 ticks start on a
// tick of TickCount, so one that runs out lasts between 4 and 5 ticks.) Only
// waits made while a window (the progress dialog) is in front are timed.
#pragma once

namespace bench {

struct EventCallCounts {
  long waits = 0;            // WaitNextEvent calls
  long waitsWithWindow = 0;  // of them, with a window in front (the progress dialog)
  long ranOut = 0;           // of the timed waits, those of 4 ticks or more
  double seconds = 0;        // the time the timed waits took
};

void ResetEventCallCounts();
EventCallCounts ReadEventCallCounts();

}  // namespace bench
