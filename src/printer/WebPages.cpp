// SPDX-License-Identifier: GPL-3.0-or-later
#include "WebPages.h"

namespace printer {

void InstallWebPages(pappl_system_t* system, const std::string&) {
  // PAPPL 1.3's pages crash in their footer without one.
  papplSystemSetFooterHTML(system, "Plotfeed: job files sent to cutting plotters byte for byte.");
}

}  // namespace printer
