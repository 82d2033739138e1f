// Test seams of the memory services.
#pragma once

namespace platform::testing {

// Makes the n-th handle allocation from now on fail (1 is the next one);
// NewHandle and a growing SetHandleSize count as allocations. 0 disarms it.
void FailNthAllocation(int n);

// Number of handles made and not yet disposed.
long LiveHandleCount();

}  // namespace platform::testing
