// SPDX-License-Identifier: GPL-3.0-or-later
// plotfeed-send --watch: every job saved into a folder goes to the device,
// one at a time, whole and once, and ends in sent/ or failed/.
#pragma once

#include "SenderOptions.h"

namespace sender {

// Runs the watch until a signal ends it (0; 130 for SIGINT and 143 for
// SIGTERM or SIGHUP when it stopped a job), a job fails after bytes went
// (1, unless the options say continue) or the folder cannot be used (1).
// Expects the cancel signals installed. A wrong target or config file
// gives 2.
int RunWatch(SenderOptions options);

}  // namespace sender
