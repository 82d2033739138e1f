// SPDX-License-Identifier: GPL-3.0-or-later
// plotfeed-send in a German session, run as a person runs it against
// emulated devices: what it says on standard error is German, whether the
// job went, failed or never started, and the bytes a cutter gets are those
// of the file.
#include "child_run.h"
#include "emulated_usb.h"
#include "german_locale.h"
#include "german_texts.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

const std::set<std::string> kOwnNames = {"schild", "plt",    "leer",   "ordner", "zeichnung",
                                         "pdf",    "ttyUSB", "Roland", "Test",   "Cutter"};

std::string Temp(const std::string& name) { return std::string(std::getenv("TMPDIR")) + "/" + name; }

std::string WriteFile(const std::string& name, const std::string& bytes) {
  std::ofstream(Temp(name), std::ios::binary) << bytes;
  return Temp(name);
}

struct SenderCase {
  const char* name;
  std::function<void(support::EmulatedCutter&)> arrange;
  std::vector<std::string> args;  // JOB stands for a job file of 3000 bytes
  bool terminal;                  // standard error a terminal: the progress line
  bool succeeds;                  // exit status 0
  bool sent;                      // the job arrives whole
};

void PrintTo(const SenderCase& c, std::ostream* out) { *out << c.name; }

class GermanSender : public testing::TestWithParam<SenderCase> {};

TEST_P(GermanSender, SaysItInGerman) {
  const SenderCase& c = GetParam();
  // The locale too, where it can be built, so that the C library's own texts
  // (strerror) are German as well; the child inherits it.
  const bool locale = support::EnterGermanLocale();
  if (!locale && std::string(c.name) == "NoSuchFile") GTEST_SKIP() << "de_DE.UTF-8 cannot be built here";
  support::EmulatedUsb usb;
  support::EmulatedCutter& cutter = usb.Add(support::RolandCutter());
  if (c.arrange) c.arrange(cutter);
  const std::string job(3000, 'x');
  const std::string path = WriteFile("schild.plt", job);
  WriteFile("leer.plt", "");
  WriteFile("zeichnung.pdf", "%PDF-1.7\n%\xE2\xE3\xCF\xD3\n1 0 obj\n");
  mkdir(Temp("ordner").c_str(), 0755);
  std::vector<std::string> argv = {PLOTFEED_SEND};
  for (const std::string& arg : c.args)
    argv.push_back(arg == "JOB" ? path : arg.rfind("TMP/", 0) == 0 ? Temp(arg.substr(4)) : arg);
  support::ChildOptions options;
  options.environment = {{"LANG", "de_DE.UTF-8"}, {"LANGUAGE", "de"}, {"LC_ALL", ""}, {"LC_MESSAGES", ""}};
  options.stderrIsTerminal = c.terminal;
  const support::ChildRun run = support::RunChild(argv, options);
  ASSERT_TRUE(run.finished);
  EXPECT_EQ(run.status == 0, c.succeeds) << run.err;
  if (c.sent) {
    const std::vector<std::uint8_t> got = cutter.Bytes();
    EXPECT_EQ(std::string(got.begin(), got.begin() + std::min<size_t>(got.size(), job.size())), job) << run.err;
  }
  // Each line of what it said: a progress line is redrawn in place.
  std::vector<std::string> lines;
  std::string line;
  for (char ch : run.err + "\n") {
    if (ch == '\n' || ch == '\r') {
      if (!line.empty()) lines.push_back(line);
      line.clear();
    } else {
      line += ch;
    }
  }
  if (!c.succeeds || !c.sent || c.terminal) {
    ASSERT_FALSE(lines.empty()) << "it said nothing";
  }
  if (!lines.empty()) lang_test::ExpectNoEnglish("plotfeed-send", lines, kOwnNames);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GermanSender,
    testing::Values(SenderCase{"Progress", nullptr, {"usb:1-1", "JOB"}, true, true, true},
                    SenderCase{"NoSuchDevice", nullptr, {"ttyUSB7", "JOB"}, false, false, false},
                    SenderCase{"EmptyFile", nullptr, {"usb:1-1", "TMP/leer.plt"}, false, true, false},
                    SenderCase{"AFolder", nullptr, {"usb:1-1", "TMP/ordner"}, false, false, false},
                    SenderCase{"APdfRefused", nullptr, {"usb:1-1", "TMP/zeichnung.pdf"}, false, false, false},
                    SenderCase{"NoSuchFile", nullptr, {"usb:1-1", "TMP/fehlt.plt"}, false, false, false},
                    SenderCase{"CutterFails",
                               [](support::EmulatedCutter& c) { c.ArmFault(support::UsbFault::kStall); },
                               {"usb:1-1", "JOB"},
                               false,
                               false,
                               false},
                    SenderCase{"CutterInUse",
                               [](support::EmulatedCutter& c) { c.RefuseClaimsAsBusy(true); },
                               {"usb:1-1", "JOB"},
                               false,
                               false,
                               false}),
    [](const testing::TestParamInfo<SenderCase>& info) { return std::string(info.param.name); });

}  // namespace
