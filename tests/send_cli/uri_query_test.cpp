// SPDX-License-Identifier: GPL-3.0-or-later
// A URI's end: a bare '?' is an empty query (which the schemes refuse), not
// none, and only the first '?' starts it.
#include "DeviceUri.h"
#include "UriQuery.h"

#include <gtest/gtest.h>

namespace {

struct QueryCase {
  const char* rest;
  const char* path;
  bool hasQuery;
  const char* query;
};

class SplitsUriQuery : public testing::TestWithParam<QueryCase> {};

TEST_P(SplitsUriQuery, AtTheFirstMark) {
  const QueryCase& c = GetParam();
  std::string error;
  const auto parts = send::SplitUriQuery(c.rest, error);
  ASSERT_TRUE(parts) << error;
  EXPECT_EQ(parts->path, c.path);
  EXPECT_EQ(parts->hasQuery, c.hasQuery);
  EXPECT_EQ(parts->query, c.query);
}

INSTANTIATE_TEST_SUITE_P(Cases, SplitsUriQuery,
                         testing::Values(QueryCase{"/serial/ttyUSB0", "/serial/ttyUSB0", false, ""},
                                         QueryCase{"/serial/ttyUSB0?", "/serial/ttyUSB0", true, ""},
                                         QueryCase{"cutter?timeout=5?x", "cutter", true, "timeout=5?x"},
                                         QueryCase{"?baud=9600", "", true, "baud=9600"}));

TEST(SplitsUriQuery, RefusesAFragmentAfterTheQuery) {
  std::string error;
  EXPECT_FALSE(send::SplitUriQuery("cutter?timeout=5#top", error));
  EXPECT_NE(error.find("fragment"), std::string::npos) << error;
}

// An empty query reaches the scheme's own reading, which refuses it.
TEST(SplitsUriQuery, EmptyQueryIsRefusedByBothSchemes) {
  for (const char* uri : {"plotfeed:/serial/ttyUSB0?", "socket://cutter?", "plotfeed:/socket/cutter:9100?"}) {
    std::string error;
    EXPECT_FALSE(send::ParseDeviceUri(uri, error)) << uri;
    EXPECT_FALSE(error.empty()) << uri;
  }
}

}  // namespace
