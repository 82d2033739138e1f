// SPDX-License-Identifier: GPL-3.0-or-later
#include "NetworkCatalog.h"

#include "ServiceBrowser.h"
#include "ShownText.h"

namespace send {

std::vector<CatalogEntry> DiscoverNetworkCutters(const std::function<bool()>& cancelled,
                                                 std::chrono::milliseconds limit) {
  std::vector<CatalogEntry> entries;
  for (const net::AnnouncedCutter& cutter : net::BrowseAnnouncedCutters(limit, cancelled)) {
    // The address rather than the .local name: sending needs no multicast
    // name lookup then (nss-mdns is not always there).
    DeviceAddress address;
    address.kind = DeviceAddress::Kind::kNetwork;
    address.host = cutter.address;
    address.port = cutter.port;
    CatalogEntry entry = NetworkEntry(address);
    // The names come from the network: shown as every name from outside is,
    // on a terminal and in the print server's lines.
    const std::string name = ShownText(cutter.name);
    if (!name.empty()) entry.label = name;
    entry.makeAndModel = ShownText(cutter.makeAndModel);
    entries.push_back(std::move(entry));
  }
  return entries;
}

}  // namespace send
