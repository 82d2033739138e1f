// SPDX-License-Identifier: GPL-3.0-or-later
// Test seams of the Toolbox services. The program never calls these; each
// is a plain function in platform::testing that arms or reads one thing.
#pragma once

#include "../private_header.h"

#include "MacTypes.h"
#include "toolbox/resources.h"

#include <cstddef>

namespace platform::testing {

// --- Memory --------------------------------------------------------------
// Makes the n-th handle allocation from now on fail (1 is the next one);
// NewHandle and a growing SetHandleSize count as allocations. 0 disarms it.
void FailNthAllocation(int n);
// Number of handles made and not yet disposed.
long LiveHandleCount();

// --- Files ---------------------------------------------------------------
// Number of forks opened with FSOpenFork and not yet closed.
int OpenForkCount();
// Number of FSOpenFork calls so far, failed ones included.
int ForkOpenAttempts();

// --- Gestalt, regions, Apple events -----------------------------------------
// Makes Gestalt answer gestaltUndefSelectorErr for `selector` (true) or
// answer it again (false).
void HideGestaltSelector(OSType selector, bool hidden);
// Makes the next `n` NewRgn calls fail (0 disarms).
void FailNextRegions(int n);
// The Apple events posted and not yet taken by WaitNextEvent.
int PendingAppleEventCount();

// --- Resources -------------------------------------------------------------
// Makes the Toolbox load from `resources` from now on (menus already loaded
// stay as they are).
void InstallResources(resources::ResourceSet resources);
// Back to the application's resources.
void UseApplicationResources();

}  // namespace platform::testing
