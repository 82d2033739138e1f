// SPDX-License-Identifier: GPL-3.0-or-later
// plotfeed-printer against emulated cutters, with ipptool for a client:
// every attached cutter becomes a printer; jobs arrive byte for byte; what a
// cutter cannot cut is refused with nothing sent; a cancel ends a held
// write; a job that failed half-way is aborted and stops the printer; a busy
// or absent cutter is told in the printer's reasons; a cutter plugged in
// later appears.
#include "emulated_usb.h"
#include "printer_app.h"

#include <gtest/gtest.h>

#include <umockdev.h>

#include <regex>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using printer_test::IppFile;
using printer_test::Ipptool;
using printer_test::IppValue;
using printer_test::PrinterApp;
using printer_test::WaitUntil;
using printer_test::WriteFile;

std::string Pattern(size_t size, unsigned seed) {
  std::string job(size, '\0');
  for (size_t i = 0; i < size; ++i) job[i] = char(i * 13 + seed);
  return job;
}

// What a USB cutter receives for a job: the job, then zeros to a multiple of 32.
std::string Padded(std::string job) {
  job.resize((job.size() + 31) / 32 * 32, '\0');
  return job;
}

std::string Received(const support::EmulatedCutter& cutter) {
  const auto bytes = cutter.Bytes();
  return std::string(bytes.begin(), bytes.end());
}

const std::string kHpgl = "IN;SP1;PU0,0;PD1000,0,1000,1000,0,1000,0,0;PU;SP0;";

// Print-Job of `path` as `format`; the job's id, or 0 (with the output in
// `output`).
int PrintJob(const std::string& uri, const std::string& path, const std::string& format,
             std::string* output = nullptr) {
  const support::ChildRun run = Ipptool({"-tv", "-f", path, "-d", "filetype=" + format, uri, "print-job.test"});
  if (output) *output = run.out + run.err;
  const std::string id = IppValue(run.out, "job-id");
  return run.status == 0 && !id.empty() ? std::stoi(id) : 0;
}

std::string JobState(const std::string& uri, int id) {
  return Ipptool({"-tv", "-d", "job_id=" + std::to_string(id), uri, IppFile("job-state.test")}).out;
}

std::string PrinterState(const std::string& uri) { return Ipptool({"-tv", uri, IppFile("printer-state.test")}).out; }

bool JobIs(const std::string& uri, int id, const std::string& state) {
  return JobState(uri, id).find("job-state (enum) = " + state) != std::string::npos;
}

class PrinterIpp : public testing::Test {
 protected:
  void SetUp() override {
    if (system("test -x /usr/bin/ipptool") != 0) GTEST_SKIP() << "ipptool (cups-ipp-utils) is not installed";
  }
};

TEST_F(PrinterIpp, ACutterBecomesAPrinterThatTakesHpglByteForByte) {
  support::EmulatedUsb usb;
  support::UsbDeviceModel model = support::RolandCutter();
  model.serialNumber = "RX-100";
  support::EmulatedCutter& cutter = usb.Add(model);
  PrinterApp app;
  const std::string uri = app.WaitForPrinter("Roland-Test Cutter");
  ASSERT_FALSE(uri.empty()) << app.Out() << app.Log();

  const support::ChildRun attributes = Ipptool({"-tv", uri, "get-printer-attributes.test"});
  EXPECT_EQ(attributes.status, 0) << attributes.out << attributes.err;
  const std::string formats = IppValue(attributes.out, "document-format-supported");
  EXPECT_NE(formats.find("application/vnd.hp-HPGL"), std::string::npos) << formats;
  EXPECT_NE(formats.find("application/vnd.graphtec-gpgl"), std::string::npos) << formats;

  std::string output;
  const int id = PrintJob(uri, WriteFile("job.plt", kHpgl), "application/vnd.hp-HPGL", &output);
  ASSERT_GT(id, 0) << output << app.Log();
  ASSERT_TRUE(
      WaitUntil([&] { return JobState(uri, id).find("job-state (enum) = completed") != std::string::npos; }, 30s))
      << JobState(uri, id) << app.Log();
  EXPECT_EQ(Received(cutter), Padded(kHpgl));
  EXPECT_FALSE(cutter.Claimed());

  // SIGTERM ends it as a service stop does: at once, cleanly, the printers kept.
  EXPECT_EQ(app.Stop(), 0) << app.Log();
  EXPECT_NE(app.Log().find("Saving system state"), std::string::npos) << app.Log();
}

struct FormatCase {
  const char* name;
  const char* format;  // as the client names it
  std::string bytes;
};

void PrintTo(const FormatCase& format, std::ostream* out) { *out << format.name; }

class PrinterFormats : public PrinterIpp, public testing::WithParamInterface<FormatCase> {};

// HP-GL and GP-GL by name, and both as octet-stream typed from their first
// bytes: each reaches the cutter as it was.
TEST_P(PrinterFormats, ReachTheCutterByteForByte) {
  support::EmulatedUsb usb;
  support::EmulatedCutter& cutter = usb.Add(support::SummaCutter());
  PrinterApp app;
  const std::string uri = app.WaitForPrinter("Summa Cut-Test Cutter");
  ASSERT_FALSE(uri.empty()) << app.Out() << app.Log();
  std::string output;
  const int id = PrintJob(uri, WriteFile("job.bin", GetParam().bytes), GetParam().format, &output);
  ASSERT_GT(id, 0) << output << app.Log();
  ASSERT_TRUE(WaitUntil([&] { return JobIs(uri, id, "completed"); }, 30s)) << JobState(uri, id) << app.Log();
  EXPECT_EQ(Received(cutter), Padded(GetParam().bytes));
}

const std::string kGpgl =
    "H\x03"
    "M100,100\x03"
    "D2000,100,2000,2000\x03";

INSTANTIATE_TEST_SUITE_P(Formats, PrinterFormats,
                         testing::Values(FormatCase{"Hpgl", "application/vnd.hp-HPGL", kHpgl},
                                         FormatCase{"HpglAsOctetStream", "application/octet-stream", kHpgl},
                                         FormatCase{"Gpgl", "application/vnd.graphtec-gpgl", kGpgl},
                                         FormatCase{"GpglAsOctetStream", "application/octet-stream", kGpgl},
                                         FormatCase{"BinaryAsHpgl", "application/vnd.hp-HPGL", Pattern(70000, 9)}),
                         [](const auto& info) { return std::string(info.param.name); });

class PictureRefusal : public PrinterIpp, public testing::WithParamInterface<FormatCase> {};

// A picture is refused up front with a reason for a person, and not a byte
// of it reaches the cutter.
TEST_P(PictureRefusal, IsRefusedBeforeItIsAcceptedAndNothingIsSent) {
  support::EmulatedUsb usb;
  support::EmulatedCutter& cutter = usb.Add(support::RolandCutter());
  PrinterApp app;
  const std::string uri = app.WaitForPrinter("Roland-Test Cutter");
  ASSERT_FALSE(uri.empty()) << app.Out() << app.Log();
  std::string output;
  EXPECT_EQ(PrintJob(uri, WriteFile("picture", GetParam().bytes), GetParam().format, &output), 0) << output;
  EXPECT_NE(output.find("client-error-document-format-not-supported"), std::string::npos) << output;
  EXPECT_NE(output.find("cuts paths, not pictures"), std::string::npos) << output;
  // What PAPPL still made of the request ends without a byte sent.
  EXPECT_TRUE(WaitUntil(
      [&] {
        return IppValue(Ipptool({"-tv", uri, "get-jobs.test"}).out, "job-id").empty();
      },
      20s))
      << app.Log();
  EXPECT_TRUE(cutter.Bytes().empty());
  EXPECT_EQ(cutter.ClaimAttempts(), 0);
}

const std::string kPdf = "%PDF-1.4\n1 0 obj << /Type /Catalog >> endobj\ntrailer << /Root 1 0 R >>\n%%EOF\n";

INSTANTIATE_TEST_SUITE_P(Pictures, PictureRefusal,
                         testing::Values(FormatCase{"Pdf", "application/pdf", kPdf},
                                         FormatCase{"Png", "image/png",
                                                    std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)},
                                         FormatCase{"PwgRaster", "image/pwg-raster", "RaS2" + std::string(1796, '\0')},
                                         FormatCase{"PdfAsOctetStream", "application/octet-stream", kPdf}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PrinterIpp, CancelJobEndsAHeldWriteAndTheNextJobArrivesWhole) {
  support::EmulatedUsb usb;
  support::EmulatedCutter& cutter = usb.Add(support::RolandCutter());
  PrinterApp app;
  const std::string uri = app.WaitForPrinter("Roland-Test Cutter");
  ASSERT_FALSE(uri.empty()) << app.Out() << app.Log();
  cutter.HoldEveryWrite(true);
  const int id = PrintJob(uri, WriteFile("long.plt", Pattern(64 * 1024, 3)), "application/vnd.hp-HPGL");
  ASSERT_GT(id, 0) << app.Log();
  ASSERT_TRUE(WaitUntil([&] { return cutter.SubmittedWrites() >= 1; }, 30s)) << app.Log();

  const support::ChildRun cancelled =
      Ipptool({"-tv", "-d", "job_id=" + std::to_string(id), uri, IppFile("cancel-job.test")});
  EXPECT_EQ(cancelled.status, 0) << cancelled.out;
  ASSERT_TRUE(WaitUntil([&] { return !cutter.Claimed() && JobIs(uri, id, "canceled"); }, 10s))
      << JobState(uri, id) << app.Log();
  EXPECT_EQ(cutter.InFlight(), 0);
  EXPECT_TRUE(cutter.Bytes().empty()) << "the held write never completed";

  cutter.HoldEveryWrite(false);
  const int next = PrintJob(uri, WriteFile("next.plt", kHpgl), "application/vnd.hp-HPGL");
  ASSERT_TRUE(WaitUntil([&] { return JobIs(uri, next, "completed"); }, 30s)) << JobState(uri, next) << app.Log();
  EXPECT_EQ(Received(cutter), Padded(kHpgl));
}

TEST_F(PrinterIpp, AJobThatFailsHalfWayIsAbortedWithItsCountAndStopsThePrinter) {
  support::EmulatedUsb usb;
  support::EmulatedCutter& cutter = usb.Add(support::RolandCutter());
  cutter.SetLatency(std::chrono::milliseconds(5));
  PrinterApp app;
  const std::string uri = app.WaitForPrinter("Roland-Test Cutter");
  ASSERT_FALSE(uri.empty()) << app.Out() << app.Log();
  const std::string job = Pattern(32 * 1024, 6);
  const int id = PrintJob(uri, WriteFile("job.plt", job), "application/vnd.hp-HPGL");
  const int next = PrintJob(uri, WriteFile("next.plt", kHpgl), "application/vnd.hp-HPGL");
  ASSERT_GT(id, 0);
  ASSERT_GT(next, 0);
  ASSERT_TRUE(WaitUntil([&] { return cutter.Transfers().size() >= 8; }, 30s)) << app.Log();
  cutter.ArmFault(support::UsbFault::kFail);
  ASSERT_TRUE(WaitUntil([&] { return JobIs(uri, id, "aborted"); }, 30s)) << JobState(uri, id) << app.Log();
  const size_t sent = cutter.Bytes().size();
  EXPECT_GT(sent, 0u);
  EXPECT_LT(sent, job.size());
  const std::string state = JobState(uri, id);
  EXPECT_NE(state.find("The job failed after " + std::to_string(sent) + " bytes of 32768 bytes reached the cutter"),
            std::string::npos)
      << state;

  ASSERT_TRUE(
      WaitUntil([&] { return PrinterState(uri).find("printer-state (enum) = stopped") != std::string::npos; }, 10s))
      << PrinterState(uri);
  EXPECT_NE(PrinterState(uri).find("other"), std::string::npos) << PrinterState(uri);
  // The next job waits while the cutter may hold part of this one, and
  // only someone logged in may resume the printer.
  std::this_thread::sleep_for(2s);
  EXPECT_EQ(cutter.Bytes().size(), sent) << "nothing more was sent";
  EXPECT_TRUE(JobIs(uri, next, "pending")) << JobState(uri, next);
  const support::ChildRun resumed =
      Ipptool({"-tv", "-d", "operation=Resume-Printer", uri, IppFile("pause-printer.test")});
  EXPECT_NE(resumed.status, 0) << resumed.out;
  EXPECT_NE(PrinterState(uri).find("printer-state (enum) = stopped"), std::string::npos);
}

TEST_F(PrinterIpp, ABusyCutterIsTheReasonTheJobWaitsUntilItIsFree) {
  support::EmulatedUsb usb;
  support::EmulatedCutter& cutter = usb.Add(support::RolandCutter());
  cutter.RefuseClaimsAsBusy(true);
  PrinterApp app;
  const std::string uri = app.WaitForPrinter("Roland-Test Cutter");
  ASSERT_FALSE(uri.empty()) << app.Out() << app.Log();
  const int id = PrintJob(uri, WriteFile("job.plt", kHpgl), "application/vnd.hp-HPGL");
  ASSERT_GT(id, 0);
  ASSERT_TRUE(WaitUntil([&] { return JobState(uri, id).find("in use by another program") != std::string::npos; }, 30s))
      << JobState(uri, id) << app.Log();
  // The reason is there before the open's attempts are over.
  EXPECT_LT(cutter.ClaimAttempts(), 5);
  EXPECT_NE(IppValue(PrinterState(uri), "printer-state-reasons").find("other"), std::string::npos) << PrinterState(uri);
  EXPECT_TRUE(cutter.Bytes().empty());

  cutter.RefuseClaimsAsBusy(false);
  ASSERT_TRUE(WaitUntil([&] { return JobIs(uri, id, "completed"); }, 30s)) << JobState(uri, id) << app.Log();
  EXPECT_EQ(Received(cutter), Padded(kHpgl));
  EXPECT_EQ(IppValue(PrinterState(uri), "printer-state-reasons"), "none");
}

TEST_F(PrinterIpp, ACutterPluggedInLaterAppearsAndOnePulledOutGoesOffline) {
  support::EmulatedUsb usb;
  support::UsbDeviceModel model = support::RolandCutter();
  model.serialNumber = "RX-7";
  support::EmulatedCutter& first = usb.Add(model);
  PrinterApp app;
  const std::string uri = app.WaitForPrinter("Roland-Test Cutter");
  ASSERT_FALSE(uri.empty()) << app.Out() << app.Log();

  // A second of the same model, told apart as the window tells them.
  model.serialNumber = "RX-8";
  usb.Add(model);
  ASSERT_TRUE(WaitUntil([&] { return app.Printers().size() == 2; }, 20s)) << app.Out() << app.Log();

  umockdev_testbed_remove_device(usb.testbed(), first.syspath().c_str());
  ASSERT_TRUE(WaitUntil(
      [&] { return IppValue(PrinterState(uri), "printer-state-reasons").find("offline") != std::string::npos; }, 20s))
      << PrinterState(uri) << app.Log();
}

TEST_F(PrinterIpp, ANetworkCutterAddedFromTheCommandLineTakesALargeJobWhole) {
  printer_test::SocketCutter cutter;
  const std::string state = std::string(std::getenv("TMPDIR")) + "/state";
  const support::ChildRun added = support::RunChild(
      {PLOTFEED_PRINTER, "add", "Net cutter", "socket://127.0.0.1:" + std::to_string(cutter.port()), "--state", state});
  ASSERT_EQ(added.status, 0) << added.out << added.err;
  PrinterApp app({}, state);
  const std::string uri = app.WaitForPrinter("Net cutter");
  ASSERT_FALSE(uri.empty()) << app.Out() << app.Log();
  const std::string job = Pattern(8 * 1024 * 1024, 4);
  const int id = PrintJob(uri, WriteFile("big.plt", job), "application/vnd.hp-HPGL");
  ASSERT_GT(id, 0) << app.Log();
  ASSERT_TRUE(WaitUntil([&] { return JobIs(uri, id, "completed"); }, 60s)) << JobState(uri, id) << app.Log();
  ASSERT_TRUE(WaitUntil([&] { return cutter.Connections() == 1 && cutter.Closed(); }, 10s));
  EXPECT_TRUE(cutter.Bytes() == job) << cutter.Bytes().size() << " bytes";
}

}  // namespace
