// SPDX-License-Identifier: GPL-3.0-or-later
// A real CUPS 2.4 client of plotfeed-printer: a private cupsd with a queue
// on the printer's ipp:// URI; a job sent with lp as HP-GL reaches the
// emulated cutter byte for byte.
#include "emulated_usb.h"
#include "print_server.h"
#include "printer_app.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

using namespace std::chrono_literals;

TEST(PrinterCupsClient, AQueueOnThePrinterReachesTheCutterByteForByte) {
  if (const std::string why = cups_test::PrintServer::WhyNotAvailable(); !why.empty()) GTEST_SKIP() << why;
  support::EmulatedUsb usb;
  support::EmulatedCutter& cutter = usb.Add(support::RolandCutter());
  printer_test::PrinterApp app;
  const std::string uri = app.WaitForPrinter("Roland-Test Cutter");
  ASSERT_FALSE(uri.empty()) << app.Out() << app.Log();

  // The server learns the cutters' types from the file the package gives
  // CUPS; its ServerRoot is TMPDIR/cups/root.
  const std::string root = std::string(std::getenv("TMPDIR")) + "/cups/root";
  std::filesystem::create_directories(root);
  std::filesystem::copy_file(PLOTFEED_CUPS_TYPES, root + "/plotfeed.types");
  cups_test::PrintServer server({"ipp"});
  ASSERT_TRUE(server.Started()) << server.Log();
  const support::ChildRun added = server.Client({"lpadmin", "-p", "cut", "-E", "-v", uri});
  ASSERT_EQ(added.status, 0) << added.out << added.err << server.Log();
  const std::string job = "IN;SP1;PU0,0;PD4000,0,4000,4000,0,4000,0,0;PU;SP0;\n";
  const std::string path = printer_test::WriteFile("job.plt", job);
  const support::ChildRun printed =
      server.Client({"lp", "-d", "cut", "-o", "document-format=application/vnd.hp-HPGL", path});
  ASSERT_EQ(printed.status, 0) << printed.out << printed.err;

  std::string expected = job;
  expected.resize((job.size() + 31) / 32 * 32, '\0');
  ASSERT_TRUE(printer_test::WaitUntil([&] { return cutter.Bytes().size() >= expected.size(); }, 60s))
      << server.Log() << app.Log();
  const auto bytes = cutter.Bytes();
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), expected);
}

}  // namespace
