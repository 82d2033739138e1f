// SPDX-License-Identifier: GPL-3.0-or-later
// The printer application: PAPPL's system on the chosen listeners with the
// cutter driver, the plotfeed: scheme, the format check, the web interface
// and the rescan; runs until SIGTERM or SIGINT.
#pragma once

#include "PrinterOptions.h"

namespace printer {

// The exit status.
int RunServer(const PrinterOptions& options);

// Makes the state folder (mode 0700) or makes it the owner's alone; empty
// when done, else why not.
std::string PrepareStateDir(const std::string& dir);

}  // namespace printer
