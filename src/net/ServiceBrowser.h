// SPDX-License-Identifier: GPL-3.0-or-later
// The network cutters that announce themselves over DNS-SD as raw TCP
// printers (_pdl-datastream._tcp), asked of the Avahi daemon. Without a
// daemon the answer is an empty list at once; with one, the browse ends
// when the daemon has said all it knows for now, or after `limit`.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace net {

inline constexpr const char* kRawPrinterService = "_pdl-datastream._tcp";

struct AnnouncedCutter {
  std::string name;      // the service's instance name: "Graphtec CE8000 (shop)"
  std::string hostName;  // "ce8000.local"
  std::string address;   // its address as text, IPv4 preferred
  std::uint16_t port = 0;
  std::string makeAndModel;  // the TXT record's "ty", when given
};

std::vector<AnnouncedCutter> BrowseAnnouncedCutters(std::chrono::milliseconds limit,
                                                    const std::function<bool()>& cancelled = {});

}  // namespace net
