// SPDX-License-Identifier: GPL-3.0-or-later
// The web interface in a real browser (Debian's headless Chromium) and over
// plain HTTP, on loopback: the cutters' page shows each printer with its
// state and its jobs' outcomes; a job file sent from its form reaches the
// cutter byte for byte, a picture is refused with nothing sent; adding a
// device needs a login; a serial port's line is changed from the page with
// a login and the form's session, and the next job goes out on the new line.
#include "browser.h"
#include "emulated_serial.h"
#include "emulated_usb.h"
#include "printer_app.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <thread>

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

// A PAM service of the test's own, in /etc/pam.d while the test runs: it
// takes root with the password kPassword, and no other login.
class TestLogin {
 public:
  static constexpr const char* kPassword = "cut-it-right";
  TestLogin() : service_("plotfeed-test-" + std::to_string(getpid())) {
    script_ = std::string(std::getenv("TMPDIR")) + "/check-login";
    std::ofstream(script_) << "#!/bin/sh\np=$(tr -d '\\000')\n[ \"$PAM_USER\" = root ] && [ \"$p\" = '" << kPassword
                           << "' ]\n";
    chmod(script_.c_str(), 0700);
    std::ofstream(File()) << "auth required pam_exec.so quiet expose_authtok " << script_
                          << "\naccount required pam_permit.so\n";
  }
  ~TestLogin() { std::remove(File().c_str()); }
  TestLogin(const TestLogin&) = delete;
  TestLogin& operator=(const TestLogin&) = delete;
  const std::string& service() const { return service_; }

 private:
  std::string File() const { return "/etc/pam.d/" + service_; }
  std::string service_;
  std::string script_;
};

std::string AddedDevicesText(const std::string& state) {
  std::ifstream file(state + "/added-devices");
  return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// The pty's line as the program left it, set to 9600 first so that a rate
// the program did not set is not mistaken for one it did.
void ResetLine(const support::EmulatedSerialPort& port) {
  termios line{};
  ASSERT_EQ(tcgetattr(port.master(), &line), 0);
  cfsetspeed(&line, B9600);
  ASSERT_EQ(tcsetattr(port.master(), TCSANOW, &line), 0);
}

speed_t LineSpeed(const support::EmulatedSerialPort& port) {
  termios line{};
  return tcgetattr(port.master(), &line) == 0 ? cfgetospeed(&line) : speed_t(0);
}

// An HP-GL job through IPP, taken by the printer.
void Print(const std::string& ippUri, const std::string& job) {
  const std::string file = printer_test::WriteFile("serial.plt", job);
  const support::ChildRun run =
      printer_test::Ipptool({"-t", "-f", file, "-d", "filetype=application/vnd.hp-HPGL", ippUri, "print-job.test"});
  EXPECT_EQ(run.status, 0) << run.out << run.err;
}

// `size` bytes of what the program sends, or what came in 30 s. A pty's
// master reads nothing while the program has the port closed (before a job
// opens it, after it closed it), so it is asked again until then.
std::string Receive(support::EmulatedSerialPort& port, std::size_t size) {
  std::string received;
  const auto deadline = std::chrono::steady_clock::now() + 30s;
  while (received.size() < size && std::chrono::steady_clock::now() < deadline) {
    const auto bytes = port.Receive(size - received.size(), 500ms);
    if (bytes.empty()) std::this_thread::sleep_for(20ms);
    received.append(bytes.begin(), bytes.end());
  }
  return received;
}

// What the port received of a job.
std::string PrintedAtPort(const std::string& ippUri, support::EmulatedSerialPort& port, const std::string& job) {
  Print(ippUri, job);
  return Receive(port, job.size());
}

TEST_F(PrinterWeb, ASerialPortsLineIsChangedFromThePageAndTheNextJobsUseIt) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root: the test's login is a PAM service in /etc/pam.d";
  const TestLogin login;
  support::EmulatedSerialPort port(support::SerialPortKind::kUsbSerial, "ttyUSB0");
  const std::string state = printer_test::StateWithSerialPort("Halle", "ttyUSB0", "19200");
  ASSERT_FALSE(state.empty());
  const std::vector<std::string> args = {"--auth-service", login.service(), "--admin-group", "root"};
  const std::string job = "IN;SP1;PU0,0;PD400,0,400,400;PU;SP0;";
  std::string printerId;
  {
    PrinterApp app(args, state);
    const std::string ippUri = app.WaitForPrinter("Halle");
    ASSERT_FALSE(ippUri.empty()) << app.Out() << app.Log();
    const std::string base = "http://localhost:" + std::to_string(app.port());
    // The browser shows the line as it is now, chosen in the change form.
    const std::string shown = BrowserDom(base + "/plotfeed");
    EXPECT_NE(shown.find("<option selected=\"\">19200</option>"), std::string::npos) << shown;
    EXPECT_NE(shown.find("value=\"Change\""), std::string::npos) << shown;

    const std::string cookies = std::string(std::getenv("TMPDIR")) + "/change-cookies";
    const std::string form = Curl({"-c", cookies, base + "/plotfeed"});
    std::smatch session, id;
    ASSERT_TRUE(std::regex_search(form, session, std::regex("name=\"session\" value=\"([^\"]+)\""))) << form;
    ASSERT_TRUE(std::regex_search(form, id, std::regex("type=\"hidden\" name=\"printer\" value=\"(\\d+)\""))) << form;
    printerId = id[1].str();
    const std::string good = std::string("root:") + TestLogin::kPassword;
    auto change = [&](const std::string& user, const std::string& token, const std::string& baud) {
      std::vector<std::string> argv = {"-b", cookies, "-w", "\n%{http_code}"};
      if (!user.empty()) argv.insert(argv.end(), {"-u", user});
      argv.insert(argv.end(), {"--data-urlencode", "session=" + token, "-d", "printer=" + id[1].str(),
                               "--data-urlencode", "baud=" + baud, base + "/plotfeed/change"});
      return Curl(argv);
    };
    struct Refusal {
      std::string user, token, baud;
      const char* answer;  // a part of the answer
    };
    const Refusal refusals[] = {
        {"", session[1].str(), "57600", "\n401"},
        {"root:wrong", session[1].str(), "57600", "\n401"},
        {good, "not-the-session", "57600", "The form was not valid"},
        {good, session[1].str(), "12", "Not changed: "},
        {good, session[1].str(), "9600&handshake=none", "Not changed: "},
    };
    for (const Refusal& r : refusals) {
      const std::string answer = change(r.user, r.token, r.baud);
      EXPECT_NE(answer.find(r.answer), std::string::npos)
          << r.user << " " << r.token << " " << r.baud << ": " << answer;
    }
    EXPECT_NE(AddedDevicesText(state).find("baud=19200&"), std::string::npos) << AddedDevicesText(state);

    // A job under way, held by the port that takes nothing, keeps the line
    // it started with.
    std::string long_job = "IN;";
    while (long_job.size() < 256 * 1024) long_job += "PD" + std::to_string(long_job.size() % 1000) + ",0;";
    ResetLine(port);
    Print(ippUri, long_job);
    std::string received = Receive(port, 1);
    ASSERT_EQ(received.size(), 1u) << app.Log();
    EXPECT_EQ(LineSpeed(port), speed_t(B19200));
    const std::string changed = change(good, session[1].str(), "57600");
    EXPECT_NE(changed.find("Changed Halle: the next job is sent with these settings. The job under way keeps the "
                           "settings it started with."),
              std::string::npos)
        << changed;
    received += Receive(port, long_job.size() - 1);
    EXPECT_EQ(received == long_job, true) << received.size() << " of " << long_job.size() << " bytes";
    EXPECT_EQ(LineSpeed(port), speed_t(B19200));
    // Done when the program has closed the port: the next job opens it anew.
    ASSERT_TRUE(printer_test::WaitUntil(
        [&] { return Curl({base + "/plotfeed"}).find("Sent whole: 262144 bytes") != std::string::npos; }, 30s))
        << app.Log();
    EXPECT_NE(AddedDevicesText(state).find("baud=57600&"), std::string::npos) << AddedDevicesText(state);
    const std::string after = BrowserDom(base + "/plotfeed");
    EXPECT_NE(after.find("<option selected=\"\">57600</option>"), std::string::npos) << after;
    EXPECT_NE(after.find("Serial port ttyUSB0: 57600 baud"), std::string::npos) << after;

    ResetLine(port);
    EXPECT_EQ(PrintedAtPort(ippUri, port, job), job) << app.Log();
    EXPECT_EQ(LineSpeed(port), speed_t(B57600));
    EXPECT_EQ(app.Stop(), 0);
  }
  // After a restart: the same printer, no second one for the port, the new line.
  PrinterApp again(args, state);
  const std::string ippUri = again.WaitForPrinter("Halle");
  ASSERT_FALSE(ippUri.empty()) << again.Out() << again.Log();
  const std::string page = Curl({"http://localhost:" + std::to_string(again.port()) + "/plotfeed"});
  EXPECT_NE(page.find("type=\"hidden\" name=\"printer\" value=\"" + printerId + "\""), std::string::npos) << page;
  ResetLine(port);
  EXPECT_EQ(PrintedAtPort(ippUri, port, job), job) << again.Log();
  EXPECT_EQ(LineSpeed(port), speed_t(B57600));
  EXPECT_EQ(again.Printers().size(), 1u) << again.Out();
  EXPECT_EQ(again.Log().find("Cannot make a printer"), std::string::npos) << again.Log();
}

}  // namespace
