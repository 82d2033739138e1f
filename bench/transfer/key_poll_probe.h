// Counts what the program does between its event calls while a transfer
// runs. The bench binary is linked with --wrap for EventAvail and
// WaitNextEvent, so every call the program makes passes through here first.
//
// A key poll is a run of EventAvail calls with no WaitNextEvent between
// them: the USB job's wait for a write in flight (one or more polls of its
// 5 ticks each, back to back).
#pragma once

namespace bench {

struct KeyPollCounts {
  long waits = 0;            // WaitNextEvent calls
  long waitsWithWindow = 0;  // of them, with a window in front (the progress dialog)
  long polls = 0;            // runs of EventAvail calls
  long longPolls = 0;        // of them, runs that lasted 4 ticks or more: a 5-tick poll ran out
  double pollSeconds = 0;    // the time all runs took
};

void ResetKeyPollCounts();
KeyPollCounts ReadKeyPollCounts();

}  // namespace bench
