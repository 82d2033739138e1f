// SPDX-License-Identifier: GPL-3.0-or-later
// The reader of HP-GL and GP-GL: what it finds in small jobs of each
// language, that the chunks it is fed in change nothing, and that input it
// cannot follow ends as "not understood" within its limits.
#include "Reader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <string>
#include <vector>

namespace {

using plotlang::Language;
using plotlang::Reader;
using plotlang::ReaderOptions;
using plotlang::Segment;

// GP-GL's commands end with ETX, written '|' in the cases below.
std::string Etx(std::string text) {
  for (char& c : text)
    if (c == '|') c = '\x03';
  return text;
}

std::span<const unsigned char> Bytes(const std::string& text) {
  return {reinterpret_cast<const unsigned char*>(text.data()), text.size()};
}

// Every segment, as the reader hands them on.
struct Recorder : plotlang::SegmentSink {
  std::vector<Segment> segments;
  void Take(const Segment& segment) override { segments.push_back(segment); }
};

struct JobCase {
  const char* name;
  std::string job;
  Language language;
  double width, height, cut, travel;  // mm
  std::uint64_t paths;
  double gpglStep = plotlang::kGraphtecStepMm;
};

// A polygon of `pieces` chords round a circle of radius r.
double Polygon(double r, int pieces) { return pieces * 2 * r * std::sin(std::numbers::pi / pieces); }

void PrintTo(const JobCase& c, std::ostream* out) { *out << c.name; }

class ReaderJobs : public testing::TestWithParam<JobCase> {};

TEST_P(ReaderJobs, FindsTheSizeLengthsAndPaths) {
  const JobCase& c = GetParam();
  ReaderOptions options;
  options.gpglStepMm = c.gpglStep;
  Reader reader(options);
  reader.Feed(Bytes(c.job));
  ASSERT_TRUE(reader.Finish()) << reader.reason();
  const plotlang::Summary& s = reader.summary();
  EXPECT_EQ(reader.language(), c.language);
  EXPECT_NEAR(s.WidthMm(), c.width, 1e-6);
  EXPECT_NEAR(s.HeightMm(), c.height, 1e-6);
  EXPECT_NEAR(s.CutMm(), c.cut, 1e-6);
  EXPECT_NEAR(s.TravelMm(), c.travel, 1e-6);
  EXPECT_EQ(s.paths, c.paths);
}

INSTANTIATE_TEST_SUITE_P(
    Languages, ReaderJobs,
    testing::Values(
        JobCase{"HpglRectangle", "IN;PU0,0;PD4000,0,4000,2000,0,2000,0,0;PU;", Language::kHpgl, 100, 50, 300, 0, 1},
        JobCase{"HpglRelative", "IN;PU400,400;PR;PD400,0,0,400;PA;PU0,0;", Language::kHpgl, 10, 10, 20,
                std::hypot(10, 10) + std::hypot(20, 20), 1},
        JobCase{"HpglTwoPathsAndTravel", "IN;PD400,0;PU800,0;PD1200,0;PU;", Language::kHpgl, 30, 0, 20, 10, 2},
        JobCase{"HpglLowerCaseWithoutSemicolons", "in;pu0,0pd400,0 400,400\r\npu", Language::kHpgl, 10, 10, 20, 0, 1},
        JobCase{"HpglSignsAndDecimals", "IN;PA+400.0,-400;PD-400,-400.00;", Language::kHpgl, 20, 0, 20,
                std::hypot(10, 10), 1},
        JobCase{"HpglLabelSkipped", "IN;LBPD4000,0\x03PD400,0;", Language::kHpgl, 10, 0, 10, 0, 1},
        JobCase{"HpglTerminatorChangedByDT", "IN;DT*,1;LBCut PD4000,0 here*PD400,0;DT;LBx\x03PD800,0;", Language::kHpgl,
                20, 0, 20, 0, 1},
        JobCase{"HpglDeviceCommandsSkipped", "\x1b.(\x1b.I81;;17:\x1b.N;19:\x1b.@4000:IN;PD400,0;\x1b.)",
                Language::kHpgl, 10, 0, 10, 0, 1},
        JobCase{"HpglAfterPjlAndPcl",
                "\x1b%-12345X@PJL ENTER LANGUAGE=HPGL2\r\n\x1b"
                "E\x1b%0BIN;PD400,0;",
                Language::kHpgl, 10, 0, 10, 0, 1},
        JobCase{"HpglCircle", "IN;PA2000,2000;CI400;", Language::kHpgl, 20, 20, Polygon(10, 72),
                std::hypot(50, 50) + 20, 1},
        JobCase{"HpglCircleCoarseChord", "IN;PA2000,2000;CI400,90;", Language::kHpgl, 20, 20, Polygon(10, 4),
                std::hypot(50, 50) + 20, 1},
        JobCase{"HpglArcAbsolute", "IN;PD;AA400,0,180;", Language::kHpgl, 20, 10, Polygon(10, 72) / 2, 0, 1},
        JobCase{"HpglArcRelativeClockwise", "IN;PA400,0;PD;AR400,0,-90,10;", Language::kHpgl, 10, 10,
                Polygon(10, 36) / 4, 10, 1},
        JobCase{"HpglRectangleEdge", "IN;PA400,400;EA2400,1400;ER-400,-400;", Language::kHpgl, 60, 35, 150 + 40,
                std::hypot(10, 10), 1},
        JobCase{"HpglScaled", "IN;IP0,0,4000,4000;SC0,100,0,100;PU0,0;PD100,0,100,100;PR;PD-50,0;", Language::kHpgl,
                100, 100, 250, 0, 1},
        JobCase{"HpglPointFactorScaling", "IN;IP400,0;SC0,40,0,40,2;PU0,0;PD10,0;", Language::kHpgl, 10, 0, 10, 10, 1},
        JobCase{"HpglIsotropicCentred", "IN;IP0,0,8000,4000;SC0,10,0,10,1;PU0,0;PD10,0;", Language::kHpgl, 100, 0, 100,
                50, 1},
        JobCase{"HpglScalingOff", "IN;SC0,10,0,10;SC;PD400,0;", Language::kHpgl, 10, 0, 10, 0, 1},
        JobCase{"HpglSkippedCommands", "IN;SP1;VS20;FS50;CO\"PD4000,0;\";PD400,0;SP0;", Language::kHpgl, 10, 0, 10, 0,
                1},
        JobCase{"GpglRectangleGraphtec", Etx("H|M0,0|D1000,0,1000,500,0,500,0,0|"), Language::kGpgl, 100, 50, 300, 0,
                1},
        JobCase{"GpglRectangleSilhouetteStep", Etx("H|M0,0|D1000,0,1000,500,0,500,0,0|"), Language::kGpgl, 50, 25, 150,
                0, 1, plotlang::kSilhouetteStepMm},
        JobCase{"GpglRelative", Etx("M100,100|E100,0,0,100|O-200,0|"), Language::kGpgl, 10, 10, 20,
                std::hypot(10, 10) + 20, 1},
        JobCase{"GpglLineEnds", "M0,0\r\nD100,0\nH\r\n", Language::kGpgl, 10, 0, 10, 10, 1},
        JobCase{"GpglFactor", Etx("&2,1,1|M0,0|D100,100|"), Language::kGpgl, 20, 10, std::hypot(20, 10), 0, 1},
        JobCase{"GpglOffset", Etx("^100,0|M0,0|D100,0|H|"), Language::kGpgl, 10, 0, 10, 20, 1},
        JobCase{"GpglRotation", Etx("/0,0,90|M0,0|D100,0|"), Language::kGpgl, 0, 10, 10, 0, 1},
        JobCase{"GpglTextAndSettingsSkipped",
                Etx("\x1b\x04"
                    "FN0|TB50,0|\\0,0|Z5000,5000|!10|PD100,0|M0,0|D100,0|"),
                Language::kGpgl, 10, 0, 10, 0, 1},
        JobCase{"GpglTerminatorSet", Etx("H|=*|M0,0*D100,0*"), Language::kGpgl, 10, 0, 10, 0, 1}),
    [](const testing::TestParamInfo<JobCase>& info) { return std::string(info.param.name); });

// A job that has a bit of everything, for the tests of chunks and offsets.
const std::string kMixedJob =
    "\x1b.(IN;SP1;PU0,0;PD4000,0,4000,2000;LBtext PD9,9\x03PU;PA2000,1000;CI400;"
    "DT#;LBmore#IP0,0,4000,4000;SC0,100,0,100;PU10,10;PR;PD10,0,0,10;PA;AA50,50,90;PU0,0;SP0;";

TEST(ReaderChunks, AnyChunkSizeGivesTheSameSegments) {
  Recorder whole;
  Reader wholeReader({}, &whole);
  wholeReader.Feed(Bytes(kMixedJob));
  ASSERT_TRUE(wholeReader.Finish()) << wholeReader.reason();
  ASSERT_GT(whole.segments.size(), 70u);

  std::mt19937 random(31);
  for (std::size_t chunk : {1, 2, 3, 7, 100, 511, 512, 513}) {
    Recorder parts;
    Reader reader({}, &parts);
    for (std::size_t at = 0; at < kMixedJob.size(); at += chunk) reader.Feed(Bytes(kMixedJob.substr(at, chunk)));
    ASSERT_TRUE(reader.Finish()) << "chunks of " << chunk << ": " << reader.reason();
    ASSERT_EQ(parts.segments.size(), whole.segments.size()) << "chunks of " << chunk;
    for (std::size_t i = 0; i < parts.segments.size(); ++i) {
      EXPECT_EQ(parts.segments[i].from, whole.segments[i].from) << i;
      EXPECT_EQ(parts.segments[i].to, whole.segments[i].to) << i;
      EXPECT_EQ(parts.segments[i].down, whole.segments[i].down) << i;
      EXPECT_EQ(parts.segments[i].offset, whole.segments[i].offset) << i;
    }
    EXPECT_EQ(reader.bytesRead(), kMixedJob.size());
  }
}

TEST(ReaderOffsets, EachSegmentStartsAtItsCommand) {
  const std::string job = "IN;PU0,0;PD4000,0,4000,2000;PU;PA0,0;";
  Recorder recorder;
  Reader reader({}, &recorder);
  reader.Feed(Bytes(job));
  ASSERT_TRUE(reader.Finish()) << reader.reason();
  ASSERT_EQ(recorder.segments.size(), 3u);
  EXPECT_EQ(recorder.segments[0].offset, job.find("PD"));
  EXPECT_EQ(recorder.segments[1].offset, job.find("PD"));
  EXPECT_EQ(recorder.segments[2].offset, job.find("PA"));
  EXPECT_FALSE(recorder.segments[2].down);
}

struct FailureCase {
  const char* name;
  std::string job;
  std::string reason;  // a part of the reason
  ReaderOptions options = {};
};

ReaderOptions WithLimits(std::size_t label, std::size_t escape) {
  ReaderOptions options;
  options.limits.labelLength = label;
  options.limits.escapeLength = escape;
  return options;
}

ReaderOptions AsLanguage(Language language) {
  ReaderOptions options;
  options.language = language;
  return options;
}

void PrintTo(const FailureCase& c, std::ostream* out) { *out << c.name; }

class ReaderRefuses : public testing::TestWithParam<FailureCase> {};

TEST_P(ReaderRefuses, AsNotUnderstoodWithTheReason) {
  const FailureCase& c = GetParam();
  Reader reader(c.options);
  reader.Feed(Bytes(c.job));
  EXPECT_FALSE(reader.Finish());
  EXPECT_TRUE(reader.failed());
  EXPECT_NE(reader.reason().find(c.reason), std::string::npos) << reader.reason();
  // Once refused, more bytes change nothing.
  EXPECT_FALSE(reader.Feed(Bytes("IN;PD400,0;")));
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, ReaderRefuses,
    testing::Values(FailureCase{"Empty", "", "empty"}, FailureCase{"PlainText", "Hello, world.\n", "no HP-GL or GP-GL"},
                    FailureCase{"OnlySpaces", std::string(600, ' '), "first 512 bytes"},
                    FailureCase{"BinaryStart", std::string("\x00\x01\x02\x03", 4), "no HP-GL or GP-GL"},
                    FailureCase{"ControlByteInside", "IN;PD400,0;\x01PU;",
                                "0x01 where a command should start (at byte 11)"},
                    FailureCase{"OneLetterCommand", "IN;P5;", "one letter"},
                    FailureCase{"LongNumber", "IN;PD" + std::string(40, '1') + ",0;", "too long"},
                    FailureCase{"NumberPastTheRange", "IN;PD2000000000,0;", "malformed or too large"},
                    FailureCase{"MalformedNumber", "IN;PD1.2.3,0;", "malformed"},
                    FailureCase{"StrayByteInParameters", "IN;PD400,0\x7f;", "parameter with 0x7f"},
                    FailureCase{"ScaleOfNoRange", "IN;SC0,0,0,100;", "empty range"},
                    FailureCase{"ScaledBeyondReach", "IN;IP0,0,4000,4000;SC0,0.000001,0,0.000001;PD1000,0;", "beyond"},
                    FailureCase{"ArcWithTooFewParameters", "IN;AA0,0;", "arc with 2"},
                    FailureCase{"TooManyParameters", "IN;IP1,2,3,4,5,6,7,8,9;", "too many parameters"},
                    FailureCase{"LabelNeverEnds", "IN;LBnever ends", "label (LB) that never ends"},
                    FailureCase{"LabelPastItsLimit", "IN;LB" + std::string(40, 'x') + "\x03", "label longer than 16",
                                WithLimits(16, 16)},
                    FailureCase{"DeviceCommandPastItsLimit", "\x1b.I" + std::string(40, '1') + ":IN;",
                                "device command longer", WithLimits(16, 16)},
                    FailureCase{"UnknownEscape", "IN;\x1bZ", "ESC 'Z'"}, FailureCase{"CutShort", "IN;P", "cut short"},
                    FailureCase{"PolylineEncoded", "IN;PE<=abc;", "polyline encoding"},
                    FailureCase{"NoKnownCommand", "XQ;ZZ;", "no HP-GL or GP-GL"},
                    FailureCase{"GpglFactorOfZero", Etx("&1,1,0|M0,0|"), "factor (&) of zero"},
                    FailureCase{"GpglLowerCase", Etx("M0,0|d100,0|"), "'d' where a command"},
                    FailureCase{"GpglAsHpgl", Etx("M0,0|D100,0|"), "one letter", AsLanguage(Language::kHpgl)}),
    [](const testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

// An arc of a billion degrees with the finest chord is still one turn of at
// most 720 pieces: the work for a command stays bounded.
TEST(ReaderLimits, ArcsAndCirclesHaveBoundedPieces) {
  for (const char* job : {"IN;PA400,0;PD;AA0,0,1000000000,0;", "IN;PD;CI400,0;", "IN;PD;AR-400,0,-1000000,0.0001;"}) {
    Reader reader;
    reader.Feed(Bytes(job));
    ASSERT_TRUE(reader.Finish()) << job << ": " << reader.reason();
    EXPECT_LE(reader.summary().segments, 722u) << job;
    EXPECT_GE(reader.summary().segments, 700u) << job;
  }
}

}  // namespace
