// SPDX-License-Identifier: GPL-3.0-or-later
// The backend's answer when it is run without arguments: one line per
// device, in the print server's format:
//   CLASS URI "MAKE AND MODEL" "INFO" "DEVICE ID" "LOCATION"
#pragma once

#include "DeviceCatalog.h"

#include <string>
#include <vector>

namespace backend {

std::string DiscoveryLine(const send::CatalogEntry& entry);
std::string DiscoveryLines(const std::vector<send::CatalogEntry>& entries);

}  // namespace backend
