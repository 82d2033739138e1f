// Test seams of the Toolbox services.
#pragma once

#include "MacTypes.h"

namespace platform::testing {

// Makes Gestalt answer gestaltUndefSelectorErr for `selector` (true) or
// answer it again (false).
void HideGestaltSelector(OSType selector, bool hidden);

// Makes the next `n` NewRgn calls fail (0 disarms).
void FailNextRegions(int n);

// The Apple events posted and not yet taken by WaitNextEvent.
int PendingAppleEventCount();

}  // namespace platform::testing
