// Test seams of the File Manager.
#pragma once

namespace platform::testing {

// Number of forks opened with FSOpenFork and not yet closed.
int OpenForkCount();

// Number of FSOpenFork calls so far, failed ones included.
int ForkOpenAttempts();

}  // namespace platform::testing
