// SPDX-License-Identifier: GPL-3.0-or-later
// The network cutter's URIs as users write them (socket://) and as the print
// server keeps them (plotfeed:/socket/): what is taken, and what is refused
// with a reason.
#include "DeviceCatalog.h"
#include "DeviceUri.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct GoodUri {
  const char* uri;
  const char* host;
  std::uint16_t port;
  int timeoutSeconds;
  friend void PrintTo(const GoodUri& row, std::ostream* out) { *out << row.uri; }
};

class NetUriTaken : public testing::TestWithParam<GoodUri> {};

TEST_P(NetUriTaken, GivesTheHostPortAndTimeOut) {
  std::string error;
  const auto address = send::ParseDeviceUri(GetParam().uri, error);
  ASSERT_TRUE(address) << error;
  EXPECT_EQ(address->kind, send::DeviceAddress::Kind::kNetwork);
  EXPECT_EQ(address->host, GetParam().host);
  EXPECT_EQ(address->port, GetParam().port);
  EXPECT_EQ(address->timeout.count(), GetParam().timeoutSeconds);
  EXPECT_TRUE(send::IsDeviceUri(GetParam().uri));
  // The URI the backend lists for it names the same cutter.
  const std::string listed = send::NetworkEntry(*address).Uri(SerialPortInfoRecord{});
  const auto again = send::ParseDeviceUri(listed, error);
  ASSERT_TRUE(again) << listed << ": " << error;
  EXPECT_EQ(again->host, address->host);
  EXPECT_EQ(again->port, address->port);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NetUriTaken,
    testing::Values(GoodUri{"socket://cutter.shop.example", "cutter.shop.example", 9100, 0},
                    GoodUri{"socket://cutter:9101", "cutter", 9101, 0},
                    GoodUri{"socket://192.0.2.7:9100/", "192.0.2.7", 9100, 0},
                    GoodUri{"socket://[::1]:9100", "::1", 9100, 0},
                    GoodUri{"socket://[fe80::1234:5678]", "fe80::1234:5678", 9100, 0},
                    GoodUri{"socket://cutter.local.:65535?timeout=600", "cutter.local.", 65535, 600},
                    GoodUri{"plotfeed:/socket/192.0.2.7:9100", "192.0.2.7", 9100, 0},
                    GoodUri{"plotfeed:/socket/cutter", "cutter", 9100, 0},
                    GoodUri{"plotfeed:/socket/[2001:db8::7]:9200?timeout=5", "2001:db8::7", 9200, 5}));

struct BadUri {
  const char* uri;
  const char* reason;  // a part of the error
  friend void PrintTo(const BadUri& row, std::ostream* out) { *out << row.uri; }
};

class NetUriRefused : public testing::TestWithParam<BadUri> {};

TEST_P(NetUriRefused, WithTheReason) {
  std::string error;
  EXPECT_FALSE(send::ParseDeviceUri(GetParam().uri, error));
  EXPECT_NE(error.find(GetParam().reason), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NetUriRefused,
    testing::Values(BadUri{"socket://", "names a cutter"}, BadUri{"socket:cutter", "socket://HOST"},
                    BadUri{"socket://cutter:0", "invalid port"}, BadUri{"socket://cutter:65536", "invalid port"},
                    BadUri{"socket://cutter:+80", "invalid port"}, BadUri{"socket://cutter:", "invalid port"},
                    BadUri{"socket://cutter:91x", "invalid port"}, BadUri{"socket://::1:9100", "in brackets"},
                    BadUri{"socket://[::1", "ends with ]"}, BadUri{"socket://[::1]x", "comes :PORT"},
                    BadUri{"socket://[cutter]:9100", "invalid IPv6"}, BadUri{"socket://cut ter", "invalid host"},
                    BadUri{"socket://cutter;reboot", "invalid host"}, BadUri{"socket://-cutter", "invalid host"},
                    BadUri{"socket://a..b", "invalid host"}, BadUri{"socket://user@cutter", "no path or user"},
                    BadUri{"socket://cutter/queue", "no path or user"}, BadUri{"socket://cutter#x", "fragment"},
                    BadUri{"socket://cutter?timeout=0", "invalid timeout"},
                    BadUri{"socket://cutter?timeout=-5", "invalid timeout"},
                    BadUri{"socket://cutter?timeout=99999999", "invalid timeout"},
                    BadUri{"socket://cutter?wait=1", "?timeout=SECONDS"},
                    BadUri{"socket://cutter?timeout=1&timeout=2", "?timeout=SECONDS"},
                    BadUri{"plotfeed:/socket/", "names a cutter"},
                    BadUri{"plotfeed:/socket/cutter/9100", "names one cutter"}));

TEST(NetUri, AHostNameHasItsLengthLimits) {
  std::string error;
  const std::string label63(63, 'a');
  EXPECT_TRUE(send::ParseDeviceUri("socket://" + label63 + ".example", error)) << error;
  EXPECT_FALSE(send::ParseDeviceUri("socket://" + label63 + "a.example", error));
  std::string long254;
  while (long254.size() < 254) long254 += "abcdefghi.";
  long254.resize(254);
  EXPECT_FALSE(send::ParseDeviceUri("socket://" + long254, error));
}

TEST(NetUri, TheListedFormBracketsAnIpv6Address) {
  EXPECT_EQ(send::NetworkUri("::1", 9100), "plotfeed:/socket/[::1]:9100");
  EXPECT_EQ(send::NetworkUri("cutter.local", 9101), "plotfeed:/socket/cutter.local:9101");
}

}  // namespace
