// SPDX-License-Identifier: GPL-3.0-or-later
// One record as one line of JSON: what other tools read, and what comes back.
#include "JobRecord.h"
#include "german_locale.h"

#include <gtest/gtest.h>

#include <clocale>

#include <ostream>
#include <string>

namespace {

using history::DecodeRecord;
using history::EncodeRecord;
using history::JobRecord;

JobRecord Sample() {
  return JobRecord{"2027-01-04T09:31:42+01:00",
                   "plotfeed",
                   "sign.plt",
                   "/home/ann/jobs/sign.plt",
                   42187,
                   "USB cutter Roland-GS-24",
                   "sent",
                   42187,
                   12.4,
                   ""};
}

TEST(JobRecordLine, IsOneLineOfJsonInAFixedOrder) {
  EXPECT_EQ(EncodeRecord(Sample()),
            "{\"time\":\"2027-01-04T09:31:42+01:00\",\"program\":\"plotfeed\",\"file\":\"sign.plt\","
            "\"path\":\"/home/ann/jobs/sign.plt\",\"size\":42187,\"destination\":\"USB cutter Roland-GS-24\","
            "\"outcome\":\"sent\",\"sent\":42187,\"seconds\":12.4}\n");
}

// A job the user paused says for how long, after its whole time, and the
// figure comes back.
TEST(JobRecordLine, APausedJobCarriesItsPausedTime) {
  JobRecord record = Sample();
  record.seconds = 80.04;
  record.paused = 65.23;
  const std::string line = EncodeRecord(record);
  EXPECT_NE(line.find(",\"seconds\":80.0,\"paused\":65.2}"), std::string::npos) << line;
  const auto back = DecodeRecord(line.substr(0, line.size() - 1));
  ASSERT_TRUE(back.has_value()) << line;
  EXPECT_DOUBLE_EQ(back->paused, 65.2);
  EXPECT_DOUBLE_EQ(back->seconds, 80.0);
}

// The window runs in the user's locale: in a German one the figures keep
// their decimal point, so that the line stays JSON, and a record written in
// any language is read back.
TEST(JobRecordLine, KeepsItsDecimalPointInAGermanSession) {
  if (!support::EnterGermanLocale()) GTEST_SKIP() << "de_DE.UTF-8 cannot be built here (localedef, locales)";
  JobRecord record = Sample();
  record.paused = 65.23;
  const std::string line = EncodeRecord(record);
  const auto back = DecodeRecord(line.substr(0, line.size() - 1));
  const auto english = DecodeRecord(R"({"time":"t","outcome":"sent","seconds":12.4,"paused":3.5})");
  std::setlocale(LC_ALL, "C");
  EXPECT_NE(line.find(",\"seconds\":12.4,\"paused\":65.2}"), std::string::npos) << line;
  ASSERT_TRUE(back.has_value()) << line;
  EXPECT_DOUBLE_EQ(back->seconds, 12.4);
  ASSERT_TRUE(english.has_value());
  EXPECT_DOUBLE_EQ(english->seconds, 12.4);
  EXPECT_DOUBLE_EQ(english->paused, 3.5);
}

struct NameCase {
  const char* what;
  std::string name;     // as the file system has it
  std::string encoded;  // as the line has it, quotes included
  std::string decoded;  // as it comes back
};
void PrintTo(const NameCase& c, std::ostream* os) { *os << c.what; }

class JobRecordNames : public ::testing::TestWithParam<NameCase> {};

// A file name may hold any byte but '/' and NUL: each must leave the line
// one line of valid JSON, and come back as it was when it was UTF-8.
TEST_P(JobRecordNames, StayOneLineOfValidJson) {
  JobRecord record = Sample();
  record.file = GetParam().name;
  const std::string line = EncodeRecord(record);
  EXPECT_EQ(line.find('\n'), line.size() - 1) << line;
  EXPECT_NE(line.find("\"file\":" + GetParam().encoded + ","), std::string::npos) << line;
  const auto back = DecodeRecord(line.substr(0, line.size() - 1));
  ASSERT_TRUE(back.has_value()) << line;
  EXPECT_EQ(back->file, GetParam().decoded);
  EXPECT_EQ(back->size, 42187u);
}

INSTANTIATE_TEST_SUITE_P(
    Names, JobRecordNames,
    ::testing::Values(NameCase{"Plain", "sign.plt", "\"sign.plt\"", "sign.plt"},
                      NameCase{"QuoteAndBackslash", "a\"b\\c.plt", "\"a\\\"b\\\\c.plt\"", "a\"b\\c.plt"},
                      NameCase{"NewlineAndTab", "two\nlines\t.plt", "\"two\\nlines\\t.plt\"", "two\nlines\t.plt"},
                      NameCase{"ControlAndDelete", std::string("bell\x07\x7f"), "\"bell\\u0007\\u007f\"",
                               std::string("bell\x07\x7f")},
                      NameCase{"Utf8", "Schild \xC3\xBC \xE2\x80\x9C\xF0\x9F\x98\x80.plt",
                               "\"Schild \xC3\xBC \xE2\x80\x9C\xF0\x9F\x98\x80.plt\"",
                               "Schild \xC3\xBC \xE2\x80\x9C\xF0\x9F\x98\x80.plt"},
                      NameCase{"Latin1Byte", "caf\xE9.plt", "\"caf\xEF\xBF\xBD.plt\"", "caf\xEF\xBF\xBD.plt"},
                      NameCase{"CutSequence", "end\xE2\x80", "\"end\xEF\xBF\xBD\xEF\xBF\xBD\"",
                               "end\xEF\xBF\xBD\xEF\xBF\xBD"},
                      NameCase{"Surrogate", "s\xED\xA0\x80", "\"s\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\"",
                               "s\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"}),
    [](const auto& info) { return std::string(info.param.what); });

// Lines another tool wrote: fields in another order, escapes we do not
// write, unknown fields; and lines that are no record.
struct LineCase {
  const char* what;
  std::string line;
  bool isRecord;
  std::string file = "";
};
void PrintTo(const LineCase& c, std::ostream* os) { *os << c.what; }

class JobRecordLines : public ::testing::TestWithParam<LineCase> {};

TEST_P(JobRecordLines, AreReadOrSkipped) {
  const auto record = DecodeRecord(GetParam().line);
  EXPECT_EQ(record.has_value(), GetParam().isRecord) << GetParam().line;
  if (record && GetParam().isRecord) {
    EXPECT_EQ(record->file, GetParam().file);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Lines, JobRecordLines,
    ::testing::Values(
        LineCase{"OtherOrderAndUnknownField",
                 R"({ "outcome" : "sent", "file":"a.plt", "extra": true, "n": null, "time":"t", "size": 3 })", true,
                 "a.plt"},
        LineCase{"UnicodeEscapes", R"({"time":"t","outcome":"sent","file":"\u00fc\ud83d\ude00\/"})", true,
                 "\xC3\xBC\xF0\x9F\x98\x80/"},
        LineCase{"Torn", R"({"time":"t","outcome":"sent","file":"a.p)", false}, LineCase{"Empty", "", false},
        LineCase{"NotAnObject", R"(["time","outcome"])", false},
        LineCase{"NoOutcome", R"({"time":"t","file":"a"})", false},
        LineCase{"NegativeSize", R"({"time":"t","outcome":"sent","size":-1})", false},
        LineCase{"SizeAsText", R"({"time":"t","outcome":"sent","size":"12"})", false},
        LineCase{"NestedValue", R"({"time":"t","outcome":"sent","x":{"a":1}})", false},
        LineCase{"LoneSurrogate", R"({"time":"t","outcome":"sent","file":"\udc00"})", false},
        LineCase{"RawControlCharacter", "{\"time\":\"t\",\"outcome\":\"sent\",\"file\":\"a\x01\"}", false},
        LineCase{"TrailingText", R"({"time":"t","outcome":"sent"} x)", false}),
    [](const auto& info) { return std::string(info.param.what); });

TEST(JobRecordLine, AReasonIsKeptAndTheTimeHasItsOffset) {
  JobRecord record = Sample();
  record.outcome = "failed";
  record.reason = "USB cutter Roland-GS-24: the cutter is not attached.";
  record.seconds = 0;
  const std::string line = EncodeRecord(record);
  const auto back = DecodeRecord(line.substr(0, line.size() - 1));
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(back->reason, record.reason);
  EXPECT_EQ(back->seconds, 0.0);

  // 2027-01-04T09:31:42+01:00
  const std::string now = history::TimeNow();
  ASSERT_EQ(now.size(), 25u) << now;
  EXPECT_EQ(now[10], 'T');
  EXPECT_EQ(now[22], ':');
}

}  // namespace
