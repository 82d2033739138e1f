// SPDX-License-Identifier: GPL-3.0-or-later
// plotfeed-send --history: its command line, and one record as a line that
// tools split on tabs.
#include "SenderHistory.h"
#include "SenderOptions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(SenderHistoryLine, IsOneLineOfTabSeparatedFieldsWithTheirOwnTabsEscaped) {
  const history::JobRecord record{"2027-01-04T09:31:42+01:00",
                                  "plotfeed",
                                  "tab\there.plt",
                                  "/jobs/a\\b\nc.plt",
                                  42187,
                                  "USB cutter Roland",
                                  "failed",
                                  1024,
                                  12.4,
                                  "the cutter\tstalled"};
  EXPECT_EQ(sender::HistoryLine(record),
            "2027-01-04T09:31:42+01:00\tfailed\ttab\\there.plt\t42187\tUSB cutter Roland\t1024\t12.4\tplotfeed\t"
            "/jobs/a\\\\b\\nc.plt\tthe cutter\\tstalled");
}

// A name from the history reaches a terminal: what could steer it is
// written out, and a name that holds a backslash keeps it doubled, so the two
// are told apart.
TEST(SenderHistoryLine, ControlsInANameAreWrittenOutAndABackslashStaysDoubled) {
  history::JobRecord record{};
  record.file =
      "a\x1B[2J\xE2\x80\xAE"
      "fdp.plt";
  record.path = "/jobs/lit\\x1B.plt";
  const std::string line = sender::HistoryLine(record);
  EXPECT_NE(line.find("\ta\\x1B[2J\\u202Efdp.plt\t"), std::string::npos) << line;
  EXPECT_NE(line.find("\t/jobs/lit\\\\x1B.plt\t"), std::string::npos) << line;
  EXPECT_EQ(line.find('\x1B'), std::string::npos) << line;
}

TEST(SenderHistoryOptions, HistoryStandsAlone) {
  struct Case {
    std::vector<std::string> args;
    bool accepted;
  };
  const Case cases[] = {
      {{"--history"}, true},
      {{"--history", "ttyUSB0"}, false},
      {{"--history", "--baud", "19200"}, false},
      {{"--history", "--list"}, false},
  };
  for (const Case& c : cases) {
    const sender::ParsedOptions parsed = sender::ParseSenderOptions(c.args);
    EXPECT_EQ(parsed.options.has_value(), c.accepted) << c.args.size() << " arguments: " << parsed.error;
    if (parsed.options) {
      EXPECT_TRUE(parsed.options->history);
    } else {
      EXPECT_FALSE(parsed.error.empty());
    }
  }
}

}  // namespace
