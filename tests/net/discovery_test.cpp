// SPDX-License-Identifier: GPL-3.0-or-later
// A network cutter in the print server's device list: its URI names it so
// that a job reaches it again, and what it announced about itself cannot
// break the line.
#include "DeviceUri.h"
#include "Discovery.h"

#include <gtest/gtest.h>

namespace {

send::CatalogEntry Announced(const std::string& host, std::uint16_t port, const std::string& name,
                             const std::string& model) {
  send::DeviceAddress address;
  address.kind = send::DeviceAddress::Kind::kNetwork;
  address.host = host;
  address.port = port;
  send::CatalogEntry entry = send::NetworkEntry(address);
  entry.label = name;
  entry.makeAndModel = model;
  return entry;
}

TEST(NetDiscoveryLine, NamesTheCutterByItsAddressAndPort) {
  struct Row {
    send::CatalogEntry entry;
    const char* line;
  };
  const Row rows[] = {
      {Announced("192.0.2.7", 9100, "Graphtec CE8000 (shop)", "Graphtec CE8000-60"),
       "network plotfeed:/socket/192.0.2.7:9100 \"Graphtec CE8000-60\" \"Graphtec CE8000 (shop) (192.0.2.7:9100)\" "
       "\"MDL:Graphtec CE8000-60;\" \"\""},
      {Announced("2001:db8::7", 9101, "S-Class", ""),
       "network plotfeed:/socket/[2001:db8::7]:9101 \"Unknown\" \"S-Class ([2001:db8::7]:9101)\" \"\" \"\""},
      // Quotes and backslashes from the network are escaped as the print
      // server reads them back; the device ID's separators are dropped.
      {Announced("192.0.2.8", 9100, "Evil\" \\name", "Make;MDL:x"),
       "network plotfeed:/socket/192.0.2.8:9100 \"Make;MDL:x\" \"Evil\\\" \\\\name (192.0.2.8:9100)\" "
       "\"MDL:MakeMDLx;\" \"\""},
      // Controls in an announced name are written out, as for every name
      // from outside.
      {Announced("192.0.2.9", 9100, "Cut\x1B[2J\xC2\x9B", ""),
       "network plotfeed:/socket/192.0.2.9:9100 \"Unknown\" \"Cut\\\\x1B[2J\\\\u009B (192.0.2.9:9100)\" \"\" \"\""},
  };
  for (const Row& row : rows) EXPECT_EQ(backend::DiscoveryLine(row.entry), row.line);
  // The listed URI leads back to the same cutter.
  std::string error;
  const auto address = send::ParseDeviceUri(rows[1].entry.Uri({}), error);
  ASSERT_TRUE(address) << error;
  EXPECT_EQ(address->host, "2001:db8::7");
  EXPECT_EQ(address->port, 9101);
}

}  // namespace
