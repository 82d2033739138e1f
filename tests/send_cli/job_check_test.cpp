// SPDX-License-Identifier: GPL-3.0-or-later
// plotfeed-send --info, and a file that is plainly no cutter job: refused
// before its first byte unless --force, and then sent whole, from a file or
// from standard input.
#include "child_run.h"
#include "emulated_usb.h"
#include "testbed.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

const std::string kRectangle = "IN;PU0,0;PD4000,0,4000,2000,0,2000,0,0;PU;";
const std::string kGpglRectangle =
    "H\x03M0,0\x03"
    "D1000,0,1000,500,0,500,0,0\x03";
const std::string kPdf = "%PDF-1.7\n%\xE2\xE3\xCF\xD3\n1 0 obj\n<< /Type /Catalog >>\nendobj\n";

std::string WriteJob(const std::string& bytes, const char* name = "job.plt") {
  const std::string path = std::string(std::getenv("TMPDIR")) + "/" + name;
  std::ofstream(path, std::ios::binary) << bytes;
  return path;
}

support::ChildRun Send(const std::vector<std::string>& args, support::ChildOptions options = {}) {
  std::vector<std::string> argv = {PLOTFEED_SEND};
  argv.insert(argv.end(), args.begin(), args.end());
  return support::RunChild(argv, options);
}

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

struct InfoCase {
  const char* name;
  std::vector<std::string> args;  // JOB: the job's file
  std::string job;
  bool viaStandardInput;
  int status;
  std::vector<std::string> out;  // parts of standard output
  std::string err;               // a part of standard error ("" for none at all)
};

void PrintTo(const InfoCase& c, std::ostream* out) { *out << c.name; }

class SenderInfo : public testing::TestWithParam<InfoCase> {};

TEST_P(SenderInfo, TellsWhatTheJobHoldsAndSendsNothing) {
  const InfoCase& c = GetParam();
  const std::string path = WriteJob(c.job, c.name);
  std::vector<std::string> args;
  for (const std::string& arg : c.args) args.push_back(arg == "JOB" ? path : arg);
  support::ChildOptions options;
  if (c.viaStandardInput) options.input = c.job;
  const support::ChildRun run = Send(args, options);
  ASSERT_TRUE(run.finished);
  EXPECT_EQ(run.status, c.status) << run.err;
  for (const std::string& part : c.out) EXPECT_TRUE(Contains(run.out, part)) << part << " in:\n" << run.out;
  if (c.err.empty())
    EXPECT_EQ(run.err, "");
  else
    EXPECT_TRUE(Contains(run.err, c.err)) << run.err;
  if (c.status != 0) {
    EXPECT_EQ(run.out, "");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Jobs, SenderInfo,
    testing::Values(
        InfoCase{"Rectangle",
                 {"--info", "JOB"},
                 kRectangle,
                 false,
                 0,
                 {"Language:       HP-GL\n", "Size:           100.0 \xC3\x97 50.0 mm\n", "Cut length:     300.0 mm\n",
                  "Pen-up travel:  0.0 mm\n", "Paths:          1\n", "Cut time:       about 3 s at 100 mm/s"},
                 ""},
        InfoCase{"StandardInputAndSpeed",
                 {"--info", "--speed=2.5", "-"},
                 kRectangle,
                 true,
                 0,
                 {"100.0 \xC3\x97 50.0 mm", "about 2 min 00 s at 2.5 mm/s"},
                 ""},
        InfoCase{"GpglGraphtec", {"--info", "JOB"}, kGpglRectangle, false, 0, {"GP-GL", "100.0 \xC3\x97 50.0 mm"}, ""},
        InfoCase{"GpglSilhouette",
                 {"--info", "--gpgl-step", "silhouette", "JOB"},
                 kGpglRectangle,
                 false,
                 0,
                 {"50.0 \xC3\x97 25.0 mm", "Cut length:     150.0 mm"},
                 ""},
        InfoCase{"GpglStepInMm",
                 {"--gpgl-step=0.025", "--info", "JOB"},
                 kGpglRectangle,
                 false,
                 0,
                 {"25.0 \xC3\x97 12.5 mm"},
                 ""},
        InfoCase{"Pdf", {"--info", "JOB"}, kPdf, false, 1, {}, "is a PDF document, not a cutter job."},
        InfoCase{"NotUnderstood",
                 {"--info", "JOB"},
                 "IN;PD400,0;\x01",
                 false,
                 1,
                 {},
                 "is not understood as HP-GL or GP-GL: a byte 0x01 where a command should start (at byte 11)."},
        InfoCase{"Empty", {"--info", "-"}, "", true, 1, {}, "Standard input is not understood"},
        InfoCase{"MissingFile", {"--info", "/nonexistent/job.plt"}, "", false, 1, {}, "job.plt"},
        // Wrong command lines: exit 2 with the usage.
        InfoCase{"WithADevice", {"--info", "ttyUSB0", "JOB"}, kRectangle, false, 2, {}, "--info takes one file"},
        InfoCase{"WithForce", {"--info", "--force", "JOB"}, kRectangle, false, 2, {}, "sends nothing"},
        InfoCase{"ZeroSpeed", {"--info", "--speed", "0", "JOB"}, kRectangle, false, 2, {}, "invalid speed \"0\""},
        InfoCase{"SpeedWithoutInfo", {"--speed", "5", "ttyUSB0", "JOB"}, kRectangle, false, 2, {}, "go with --info"},
        InfoCase{
            "UnknownStep", {"--info", "--gpgl-step", "roland", "JOB"}, kRectangle, false, 2, {}, "invalid GP-GL step"}),
    [](const testing::TestParamInfo<InfoCase>& info) { return std::string(info.param.name); });

struct RefusalCase {
  const char* name;
  std::string job;
  bool viaStandardInput;
  bool force;
};

void PrintTo(const RefusalCase& c, std::ostream* out) { *out << c.name; }

class SenderRefusal : public testing::TestWithParam<RefusalCase> {};

// Refused: nothing reaches the cutter, which is not even opened. Forced: the
// whole file, byte for byte, with the USB rule's zero fill.
TEST_P(SenderRefusal, IsRefusedBeforeTheFirstByteOrSentWholeWithForce) {
  const RefusalCase& c = GetParam();
  support::EmulatedUsb usb;
  support::EmulatedCutter& cutter = usb.Add(support::RolandCutter());
  std::vector<std::string> args = {"--quiet"};
  if (c.force) args.push_back("--force");
  args.push_back("usb:1-1");
  support::ChildOptions options;
  if (c.viaStandardInput) {
    args.push_back("-");
    options.input = c.job;
  } else {
    args.push_back(WriteJob(c.job, "design.pdf"));
  }
  const support::ChildRun run = Send(args, options);
  ASSERT_TRUE(run.finished);
  if (c.force) {
    EXPECT_EQ(run.status, 0) << run.err;
    Bytes expected(c.job.begin(), c.job.end());
    expected.resize((expected.size() + 31) / 32 * 32, 0);
    EXPECT_TRUE(cutter.Bytes() == expected) << cutter.Bytes().size() << " bytes";
  } else {
    EXPECT_EQ(run.status, 1);
    const std::string subject = c.viaStandardInput ? "Standard input" : "File \xE2\x80\x9C";
    EXPECT_EQ(run.err.rfind("plotfeed-send: " + subject, 0), 0u) << run.err;
    EXPECT_TRUE(Contains(run.err, ", not a cutter job. A cutter takes every byte")) << run.err;
    EXPECT_TRUE(Contains(run.err, "Nothing was sent; --force sends it all the same.")) << run.err;
    EXPECT_TRUE(cutter.Transfers().empty());
    EXPECT_FALSE(cutter.Claimed());
  }
}

// A PNG's first bytes, and enough after them to take more than one write.
std::string Png() {
  std::string png("\x89PNG\r\n\x1A\n\x00\x00\x00\x0DIHDR", 16);
  for (int i = 0; i < 700; ++i) png += char(i * 13 + 1);
  return png;
}

INSTANTIATE_TEST_SUITE_P(Files, SenderRefusal,
                         testing::Values(RefusalCase{"PdfFile", kPdf, false, false},
                                         RefusalCase{"PdfFileForced", kPdf, false, true},
                                         RefusalCase{"PngOnStandardInput", Png(), true, false},
                                         RefusalCase{"PngOnStandardInputForced", Png(), true, true}),
                         [](const testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

}  // namespace
