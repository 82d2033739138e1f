// SPDX-License-Identifier: GPL-3.0-or-later
#include "NetworkCatalog.h"

#include "ServiceBrowser.h"

namespace send {
namespace {

// The names come from the network: no control character reaches a
// terminal or the print server's lines.
std::string Printable(const std::string& text) {
  std::string out;
  for (char c : text)
    if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) out += c;
  return out;
}

}  // namespace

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
    const std::string name = Printable(cutter.name);
    if (!name.empty()) entry.label = name;
    entry.makeAndModel = Printable(cutter.makeAndModel);
    entries.push_back(std::move(entry));
  }
  return entries;
}

}  // namespace send
