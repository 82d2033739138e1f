// SPDX-License-Identifier: GPL-3.0-or-later
// The rescan on PAPPL's timer: a cutter plugged in becomes a printer (named
// from its label), one pulled out goes offline, a serial port or network
// cutter added with `plotfeed-printer add` becomes a printer; a printer the
// program paused because its cutter holds part of a job drops that reason
// once somebody resumed it.
#pragma once

#include <pappl/pappl.h>

#include <string>

namespace printer {

struct WatchSettings {
  std::string stateDir;
  std::string uriBase;  // ipp://localhost:8631, for the "printer NAME URI" lines
};

// Prints "printer NAME URI" for every printer there is, makes the new ones
// now and then looks again every `seconds`.
void StartCutterWatch(pappl_system_t* system, const WatchSettings& settings, int seconds);
// Ends the rescan; before the system is deleted.
void StopCutterWatch();

}  // namespace printer
