// SPDX-License-Identifier: GPL-3.0-or-later
// The network cutters for the device lists: those that announce themselves
// over DNS-SD while the Avahi daemon runs; none, at once, when it does not.
#pragma once

#include "DeviceCatalog.h"

#include <chrono>
#include <functional>
#include <vector>

namespace send {

// How long the lists wait for the announcements at most.
inline constexpr std::chrono::milliseconds kNetworkBrowseLimit{2000};

std::vector<CatalogEntry> DiscoverNetworkCutters(const std::function<bool()>& cancelled = {},
                                                 std::chrono::milliseconds limit = kNetworkBrowseLimit);

}  // namespace send
