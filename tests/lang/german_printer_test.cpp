// SPDX-License-Identifier: GPL-3.0-or-later
// plotfeed-printer's page in German, in a real browser (headless Chromium)
// on loopback: the page's own words are in the language the browser asks
// for, whatever the program's; the job's outcome, which every client of the
// printer reads alike, is in the program's own language (its locale's).
#include "browser.h"
#include "child_run.h"
#include "emulated_serial.h"
#include "emulated_usb.h"
#include "german_texts.h"
#include "printer_app.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using printer_test::BrowserDom;
using printer_test::Curl;
using printer_test::PrinterApp;

struct PageCase {
  const char* name;
  const char* programLang;        // LANG of plotfeed-printer
  const char* browserLang;        // the browser's Accept-Language
  std::vector<std::string> page;  // on the page, in the browser
  const char* refusal;            // the answer to a PDF sent from the page's form
  bool allGerman;                 // no English text of ours anywhere on the page
};

void PrintTo(const PageCase& c, std::ostream* out) { *out << c.name; }

// The page's text nodes, less what is no text of ours: the line settings'
// names and values (the command line's and the URIs'), the device URIs.
std::vector<std::string> PageTexts(std::string dom) {
  for (const char* element : {"head", "select", "code", "script", "style"})
    dom = std::regex_replace(dom, std::regex(std::string("<") + element + "[\\s\\S]*?</" + element + ">"), " ");
  std::vector<std::string> texts;
  static const std::regex kText(">([^<]+)<"), kSpace("^\\s+|\\s+$");
  for (std::sregex_iterator at(dom.begin(), dom.end(), kText), end; at != end; ++at) {
    const std::string text = std::regex_replace((*at)[1].str(), kSpace, "");
    if (!text.empty()) texts.push_back(text);
  }
  // The placeholder and the buttons' words are attributes.
  static const std::regex kAttribute("(?:placeholder|type=\"submit\" value)=\"([^\"]*)\"");
  for (std::sregex_iterator at(dom.begin(), dom.end(), kAttribute), end; at != end; ++at)
    texts.push_back((*at)[1].str());
  return texts;
}

class GermanPrinterPage : public testing::TestWithParam<PageCase> {
 protected:
  void SetUp() override {
    if (!printer_test::HasBrowserAndCurl())
      GTEST_SKIP() << "needs Debian's chromium and curl (tools/install-deps.sh --test)";
  }
};

TEST_P(GermanPrinterPage, SpeaksTheBrowsersLanguage) {
  const PageCase& c = GetParam();
  // The program's language as a service's environment gives it.
  setenv("LANG", c.programLang, 1);
  for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES"}) unsetenv(name);
  support::EmulatedUsb usb;
  support::EmulatedCutter& cutter = usb.Add(support::RolandCutter());
  support::EmulatedSerialPort port(support::SerialPortKind::kUsbSerial, "ttyUSB0");
  const std::string state = printer_test::StateWithSerialPort("Halle", "ttyUSB0", "19200");
  ASSERT_FALSE(state.empty());
  PrinterApp app({}, state);
  ASSERT_FALSE(app.WaitForPrinter("Roland-Test Cutter").empty()) << app.Out() << app.Log();
  ASSERT_FALSE(app.WaitForPrinter("Halle").empty()) << app.Out() << app.Log();
  const std::string base = "http://localhost:" + std::to_string(app.port());
  const std::string asked = std::string("Accept-Language: ") + c.browserLang;

  // A job sent from the page's form, as the browser sends it.
  const std::string cookies = std::string(std::getenv("TMPDIR")) + "/cookies";
  const std::string form = Curl({"-H", asked, "-c", cookies, base + "/plotfeed"});
  std::smatch session, option;
  ASSERT_TRUE(std::regex_search(form, session, std::regex("name=\"session\" value=\"([^\"]+)\""))) << form;
  ASSERT_TRUE(std::regex_search(form, option, std::regex("<option value=\"(\\d+)\">Roland-Test Cutter<"))) << form;
  const std::string job = "IN;SP1;PU0,0;PD800,0,800,800;PU;SP0;";
  auto upload = [&](const std::string& path) {
    return Curl({"-H", asked, "-b", cookies, "-F", "session=" + session[1].str(), "-F", "printer=" + option[1].str(),
                 "-F", "job=@" + path, base + "/plotfeed/upload"});
  };
  upload(printer_test::WriteFile("schild.plt", job));
  ASSERT_TRUE(printer_test::WaitUntil([&] { return cutter.Bytes().size() >= job.size(); }, 30s)) << app.Log();
  ASSERT_TRUE(printer_test::WaitUntil(
      [&] {
        return Curl({"-H", asked, base + "/plotfeed"}).find("job-completed") != std::string::npos;
      },
      30s))
      << app.Log();
  const std::string refused = upload(printer_test::WriteFile("bild.pdf", "%PDF-1.4\n%%EOF\n"));
  EXPECT_NE(refused.find(c.refusal), std::string::npos) << refused;

  const std::string dom = BrowserDom(base + "/plotfeed", c.browserLang);
  for (const std::string& text : c.page) EXPECT_NE(dom.find(text), std::string::npos) << text << "\n" << dom;
  if (c.allGerman)
    lang_test::ExpectNoEnglish("the cutters' page", PageTexts(dom),
                               {"Roland", "Test", "Cutter", "Halle", "Plotfeed", "cutters", "HP", "GL", "GP", "web"});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GermanPrinterPage,
    testing::Values(PageCase{"GermanBrowserGermanProgram",
                             "de_DE.UTF-8",
                             "de-DE,de",
                             {"<h1>Schneideplotter</h1>", "Zustand: bereit. Gründe: keine.",
                              "Serielle Schnittstelle ttyUSB0: 19200 Baud", "Vollständig gesendet: ",
                              ">Eine Auftragsdatei senden<", "value=\"Senden\"", "<th>Ergebnis</th>",
                              "Parität <select name=\"parity\"><option value=\"none\">keine</option>"},
                             "Ein Schneideplotter schneidet Pfade, keine Bilder",
                             true},
                    // The page in the browser's language; the outcome in the program's.
                    PageCase{"GermanBrowserEnglishProgram",
                             "C.UTF-8",
                             "de-DE,de;q=0.9,en;q=0.8",
                             {"<h1>Schneideplotter</h1>", "Zustand: bereit. Gründe: keine.", "Sent whole: "},
                             "Ein Schneideplotter schneidet Pfade, keine Bilder",
                             false},
                    PageCase{"EnglishBrowserGermanProgram",
                             "de_DE.UTF-8",
                             "en-US,en;q=0.9,de;q=0.8",
                             {"<h1>Cutters</h1>", "State: idle. Reasons: none.", "Serial port ttyUSB0: 19200 baud",
                              "Vollständig gesendet: "},
                             "A cutter cuts paths, not pictures",
                             false}),
    [](const testing::TestParamInfo<PageCase>& info) { return std::string(info.param.name); });

// The command line in a German session: its refusals and its usage.
struct CommandCase {
  const char* name;
  std::vector<std::string> args;  // STATE: a state folder under TMPDIR
  int status;
  const char* says;
};

void PrintTo(const CommandCase& c, std::ostream* out) { *out << c.name; }

class GermanPrinterCommand : public testing::TestWithParam<CommandCase> {};

TEST_P(GermanPrinterCommand, SaysItInGerman) {
  const CommandCase& c = GetParam();
  std::vector<std::string> argv = {PLOTFEED_PRINTER};
  for (const std::string& arg : c.args)
    argv.push_back(arg == "STATE" ? std::string(std::getenv("TMPDIR")) + "/state" : arg);
  support::ChildOptions options;
  options.environment = {{"LANG", "de_DE.UTF-8"}, {"LANGUAGE", ""}, {"LC_ALL", ""}, {"LC_MESSAGES", ""}};
  const support::ChildRun run = support::RunChild(argv, options);
  ASSERT_TRUE(run.finished);
  EXPECT_EQ(run.status, c.status) << run.err;
  EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
  std::vector<std::string> lines;
  for (size_t from = 0, end; (end = run.err.find('\n', from)) != std::string::npos; from = end + 1)
    lines.push_back(run.err.substr(from, end - from));
  lang_test::ExpectNoEnglish("plotfeed-printer", lines, {"ttyZZ", "Halle", "abc"});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GermanPrinterCommand,
    testing::Values(CommandCase{"BadPort", {"--port", "abc"}, 2, "--port nimmt eine Zahl von 1 bis 65535, nicht 'abc'"},
                    CommandCase{"UsageWithTheRefusal", {"--rescan"}, 2, "Aufruf: plotfeed-printer [--port PORT]"},
                    CommandCase{"NoSuchSerialPort",
                                {"add", "Halle", "ttyZZ9", "--state", "STATE"},
                                1,
                                "keine serielle Schnittstelle 'ttyZZ9' ist angeschlossen"},
                    CommandCase{"LineOptionsWithoutAdd", {"--baud", "9600"}, 2, "Leitungsoptionen gehören zu add"}),
    [](const testing::TestParamInfo<CommandCase>& info) { return std::string(info.param.name); });

}  // namespace
