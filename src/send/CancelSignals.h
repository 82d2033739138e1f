// SIGINT and SIGTERM as a request to stop the job: the handler only notes
// the signal, and the send loop looks at it between its steps. The handlers
// are installed without SA_RESTART, so a read or a drain that is waiting
// returns (EINTR) and the loop sees the request at once.
#pragma once

namespace send {

void InstallCancelSignals();
// The signal that asked to stop (SIGINT or SIGTERM), 0 while none came.
int CancelSignal();
inline bool CancelRequested() { return CancelSignal() != 0; }

}  // namespace send
