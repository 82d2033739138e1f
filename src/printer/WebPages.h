// SPDX-License-Identifier: GPL-3.0-or-later
// The web interface: PAPPL's pages (the printers, their jobs, adding a
// printer), the footer they need, and pages of our own: each cutter's state
// in words, adding a serial port with its line settings or a network
// cutter, and sending a job file from the browser.
#pragma once

#include <pappl/pappl.h>

#include <string>

namespace printer {

void InstallWebPages(pappl_system_t* system, const std::string& stateDir);

}  // namespace printer
