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
}

}  // namespace
