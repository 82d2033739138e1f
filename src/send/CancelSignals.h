// SPDX-License-Identifier: GPL-3.0-or-later
// SIGINT, SIGTERM and SIGHUP as a request to stop the job: the handler only notes
// the signal, and the send loop looks at it between its steps. The handlers
// are installed without SA_RESTART, so a read or a drain that is waiting
// returns (EINTR) and the loop sees the request at once.
#pragma once

#include "CUSBMacOSX.h"
#include "MacTypes.h"

#include <chrono>

namespace send {

void InstallCancelSignals();
// The signal that asked to stop (SIGINT, SIGTERM or SIGHUP), 0 while none
// came.
int CancelSignal();
inline bool CancelRequested() { return CancelSignal() != 0; }
// A descriptor that turns readable once a cancel signal came (the handler
// writes to a pipe), for a program that waits in poll() with no time-out.
// -1 before InstallCancelSignals.
int CancelWakeDescriptor();

// Waits `wait`, less when a cancel comes.
void WaitUnlessCancelled(std::chrono::milliseconds wait);
// The same in ticks, with Delay's arguments: the wait between the attempts
// to open a busy cutter.
void DelayUnlessCancelled(UInt32 numTicks, UInt32* finalTicks);

// A busy cutter's open in a program that a signal stops: the waits between
// its attempts end on a cancel, and the open then gives up.
extern const USBOpenBehaviour kUSBOpenUntilCancelled;

}  // namespace send
