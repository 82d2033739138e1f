// SPDX-License-Identifier: GPL-3.0-or-later
// Discovery for every thread of the program (the job threads and the
// rescan): one walk of the registry at a time.
#pragma once

#include "DeviceCatalog.h"

#include <vector>

namespace printer {

std::vector<send::CatalogEntry> Discover();

}  // namespace printer
