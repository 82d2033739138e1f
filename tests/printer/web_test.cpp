// SPDX-License-Identifier: GPL-3.0-or-later
// The web interface in a real browser (Debian's headless Chromium) and over
// plain HTTP, on loopback: the cutters' page shows each printer with its
// state and its jobs' outcomes; a job file sent from its form reaches the
// cutter byte for byte, a picture is refused with nothing sent; adding a
// device needs a login.
#include "browser.h"
#include "emulated_serial.h"
#include "emulated_usb.h"
#include "printer_app.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <regex>
#include <string>

namespace {

using namespace std::chrono_literals;
using printer_test::BrowserDom;
using printer_test::Curl;
using printer_test::PrinterApp;

std::string Received(const support::EmulatedCutter& cutter) {
  const auto bytes = cutter.Bytes();
  return std::string(bytes.begin(), bytes.end());
}

class PrinterWeb : public testing::Test {
 protected:
  void SetUp() override {
    if (!printer_test::HasBrowserAndCurl())
      GTEST_SKIP() << "needs Debian's chromium and curl (tools/install-deps.sh --test)";
  }
};

TEST_F(PrinterWeb, TheCuttersPageShowsThePrinterAndSendsAnUploadedJobByteForByte) {
  support::EmulatedUsb usb;
  support::EmulatedCutter& cutter = usb.Add(support::RolandCutter());
  // A serial port added with its line settings, shown in words.
  support::EmulatedSerialPort port(support::SerialPortKind::kUsbSerial, "ttyUSB0");
  const std::string state = printer_test::StateWithSerialPort("Halle", "ttyUSB0", "19200");
  ASSERT_FALSE(state.empty());
  PrinterApp app({}, state);
  ASSERT_FALSE(app.WaitForPrinter("Roland-Test Cutter").empty()) << app.Out() << app.Log();
  ASSERT_FALSE(app.WaitForPrinter("Halle").empty()) << app.Out() << app.Log();
  const std::string base = "http://localhost:" + std::to_string(app.port());

  const std::string page = BrowserDom(base + "/plotfeed");
  EXPECT_NE(page.find("Roland-Test Cutter"), std::string::npos) << page;
  EXPECT_NE(page.find("State: idle. Reasons: none."), std::string::npos) << page;
  EXPECT_NE(page.find("Send a job file"), std::string::npos) << page;
  EXPECT_NE(page.find("Serial port ttyUSB0: 19200 baud, 8 data bits, no parity, 1 stop bit"), std::string::npos)
      << page;
  EXPECT_NE(BrowserDom(base + "/").find("Roland-Test Cutter"), std::string::npos);

  // The form as the browser sends it: its session field and cookie.
  const std::string cookies = std::string(std::getenv("TMPDIR")) + "/cookies";
  const std::string form = Curl({"-c", cookies, base + "/plotfeed"});
  std::smatch session;
  ASSERT_TRUE(std::regex_search(form, session, std::regex("name=\"session\" value=\"([^\"]+)\""))) << form;
  const std::string job = "IN;SP1;PU0,0;PD800,0,800,800;PU;SP0;";
  const std::string file = printer_test::WriteFile("web.plt", job);
  std::smatch option;
  ASSERT_TRUE(std::regex_search(form, option, std::regex("<option value=\"(\\d+)\">Roland-Test Cutter<"))) << form;
  const std::string roland = "printer=" + option[1].str();
  const std::string answer = Curl({"-b", cookies, "-F", "session=" + session[1].str(), "-F", roland, "-F",
                                   "job=@" + file, base + "/plotfeed/upload"});
  EXPECT_NE(answer.find("The job was sent to the printer as job "), std::string::npos) << answer << app.Log();
  std::string expected = job;
  expected.resize((job.size() + 31) / 32 * 32, '\0');
  ASSERT_TRUE(printer_test::WaitUntil([&] { return cutter.Bytes().size() >= expected.size(); }, 30s)) << app.Log();
  EXPECT_EQ(Received(cutter), expected);
  // The outcome, in the browser.
  ASSERT_TRUE(printer_test::WaitUntil(
      [&] { return BrowserDom(base + "/plotfeed").find("Sent whole: ") != std::string::npos; }, 30s));

  const std::string pdf = printer_test::WriteFile("picture.pdf", "%PDF-1.4\n%%EOF\n");
  const std::string refused = Curl({"-b", cookies, "-F", "session=" + session[1].str(), "-F", roland, "-F",
                                    "job=@" + pdf, base + "/plotfeed/upload"});
  EXPECT_NE(refused.find("cuts paths, not pictures"), std::string::npos) << refused;
  EXPECT_EQ(Received(cutter), expected) << "nothing more reached the cutter";

  // Adding a device without a login is asked for one.
  const std::string status =
      Curl({"-o", "/dev/null", "-w", "%{http_code}", "-b", cookies, "-d",
            "session=" + session[1].str() + "&name=x&device=socket://127.0.0.1:9", base + "/plotfeed/add"});
  EXPECT_EQ(status, "401");
}

}  // namespace
