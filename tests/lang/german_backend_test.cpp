// SPDX-License-Identifier: GPL-3.0-or-later
// The print server's backend for a job in German: the server gives the job's
// language in LANG alone ("de_DE.UTF-8" for a job in de-DE, "de.UTF-8" for
// one in de), and the lines a person reads (INFO, ERROR, DEBUG, the usage)
// are German, while the STATE and ATTR lines the server parses stay as they
// are and the cutter gets the job's bytes.
#include "child_run.h"
#include "emulated_serial.h"
#include "emulated_usb.h"
#include "german_locale.h"
#include "german_texts.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;

const std::set<std::string> kOwnNames = {"Roland", "Test", "Cutter", "pdf", "nonexistent", "NIX"};

const char kCutterUri[] = "plotfeed:/usb/0b75:0302/port/1-1";

std::string WriteFile(const std::string& name, const std::string& bytes) {
  const std::string path = std::string(std::getenv("TMPDIR")) + "/" + name;
  std::ofstream(path, std::ios::binary) << bytes;
  return path;
}

enum class During { kNothing, kCancelAfterASecond, kBusyThenCancelled, kStallMidWay };

struct BackendCase {
  const char* name;
  const char* lang;  // LANG as the server sets it
  std::string uri;
  std::vector<std::string> args;  // JOB: a job of 4000 bytes; PDF: a PDF; without a file, the job on standard input
  During during;
  int status;
  std::vector<std::string> says;  // lines or their starts, in this order
  bool sent;                      // the job arrives whole
  bool needsLocale = false;       // a text of the C library's in the line
};

void PrintTo(const BackendCase& c, std::ostream* out) { *out << c.name; }

class GermanBackend : public testing::TestWithParam<BackendCase> {};

TEST_P(GermanBackend, SaysItInTheJobsLanguage) {
  const BackendCase& c = GetParam();
  const bool locale = support::EnterGermanLocale();
  if (c.needsLocale && !locale) GTEST_SKIP() << "de_DE.UTF-8 cannot be built here";
  support::EmulatedUsb usb;
  support::EmulatedCutter& cutter = usb.Add(support::RolandCutter());
  std::string job(4000, '\0');
  for (size_t i = 0; i < job.size(); ++i) job[i] = char(i * 29 + 5);
  const std::string jobPath = WriteFile("job-file", job);
  const std::string pdfPath = WriteFile("zeichnung.pdf", "%PDF-1.7\n%\xE2\xE3\xCF\xD3\n1 0 obj\n");

  std::vector<std::string> argv = {PLOTFEED_BACKEND};
  for (const std::string& arg : c.args) argv.push_back(arg == "JOB" ? jobPath : arg == "PDF" ? pdfPath : arg);
  support::ChildOptions options;
  if (c.args.size() == 5) options.input = job;
  // As the server runs it: LANG and nothing else of the locale.
  options.environment = {{"LANG", c.lang}, {"LANGUAGE", ""}, {"LC_ALL", ""}, {"LC_MESSAGES", ""}};
  if (!c.uri.empty()) options.environment.push_back({"DEVICE_URI", c.uri});
  const auto start = std::chrono::steady_clock::now();
  bool done = false;
  if (c.during == During::kBusyThenCancelled) cutter.RefuseClaimsAsBusy(true);
  if (c.during == During::kCancelAfterASecond || c.during == During::kBusyThenCancelled)
    options.onTurn = [&](pid_t pid) {
      if (!done && std::chrono::steady_clock::now() - start > 1000ms) done = (kill(pid, SIGTERM) == 0);
    };
  if (c.during == During::kStallMidWay) {
    cutter.SetLatency(5ms);
    options.onTurn = [&](pid_t) {
      if (!done && cutter.Transfers().size() >= 3) {
        cutter.ArmFault(support::UsbFault::kStall);
        done = true;
      }
    };
  }
  const support::ChildRun run = support::RunChild(argv, options);
  ASSERT_TRUE(run.finished);
  EXPECT_EQ(run.status, c.status) << run.err;
  if (c.sent) {
    const std::vector<std::uint8_t> got = cutter.Bytes();
    EXPECT_EQ(std::string(got.begin(), got.begin() + std::min(got.size(), job.size())), job) << run.err;
  }

  size_t at = 0;
  for (const std::string& line : c.says) {
    const size_t found = run.err.find(line, at);
    EXPECT_NE(found, std::string::npos) << "\"" << line << "\" is missing or out of order in:\n" << run.err;
    if (found != std::string::npos) at = found + line.size();
  }
  // The human lines, without their key for the server.
  std::vector<std::string> texts;
  size_t from = 0;
  for (size_t end; (end = run.err.find('\n', from)) != std::string::npos; from = end + 1) {
    const std::string line = run.err.substr(from, end - from);
    if (line.rfind("STATE: ", 0) == 0 || line.rfind("ATTR: ", 0) == 0) continue;
    const size_t key = line.find(": ");
    const bool keyed = line.rfind("INFO: ", 0) == 0 || line.rfind("ERROR: ", 0) == 0 || line.rfind("DEBUG: ", 0) == 0;
    texts.push_back(keyed ? line.substr(key + 2) : line);
  }
  lang_test::ExpectNoEnglish("the backend", texts, kOwnNames);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GermanBackend,
    testing::Values(
        BackendCase{"JobSent",
                    "de_DE.UTF-8",
                    kCutterUri,
                    {"1", "anna", "schild", "1", "", "JOB"},
                    During::kNothing,
                    0,
                    {"INFO: Der Auftrag wird gesendet an Roland-Test Cutter\n", "ATTR: job-media-progress=100\n",
                     "INFO: 4000 Bytes von 4000 Bytes gesendet (100%)\n", "INFO: Auftrag gesendet: 4000 Bytes\n"},
                    true},
        // The form the server gives for a job in "de", without a country.
        BackendCase{"JobSentFromStandardInputInDe",
                    "de.UTF-8",
                    kCutterUri,
                    {"1", "anna", "schild", "2", ""},
                    During::kNothing,
                    0,
                    {"DEBUG: Der Auftrag kommt über die Standardeingabe: Es wird ein Exemplar gesendet\n",
                     "INFO: 4000 Bytes gesendet\n", "INFO: Auftrag gesendet: 4000 Bytes\n"},
                    true},
        BackendCase{"PdfRefused",
                    "de_DE.UTF-8",
                    kCutterUri,
                    {"1", "anna", "zeichnung", "1", "", "PDF"},
                    During::kNothing,
                    5,
                    {"ERROR: Der Auftrag ist ein PDF-Dokument, kein Schneideauftrag.", " Es wurde nichts gesendet.\n"},
                    false},
        BackendCase{"NoDeviceUri",
                    "de_DE.UTF-8",
                    "",
                    {"1", "anna", "schild", "1", "", "JOB"},
                    During::kNothing,
                    4,
                    {"ERROR: Keine Geräte-URI: DEVICE_URI ist nicht gesetzt\n"},
                    false},
        BackendCase{"BadUri",
                    "de_DE.UTF-8",
                    "plotfeed:/serial/../../dev/sda",
                    {"1", "anna", "schild", "1", "", "JOB"},
                    During::kNothing,
                    4,
                    {"ERROR: Ungültige Geräte-URI: "},
                    false},
        BackendCase{"BadCopies",
                    "de_DE.UTF-8",
                    kCutterUri,
                    {"1", "anna", "schild", "viele", "", "JOB"},
                    During::kNothing,
                    1,
                    {"ERROR: Ungültige Anzahl Kopien „viele“\n"},
                    false},
        BackendCase{"WrongArguments",
                    "de_DE.UTF-8",
                    kCutterUri,
                    {"1", "anna"},
                    During::kNothing,
                    1,
                    {"Aufruf: plotfeed Auftragsnummer Benutzer Titel Kopien Optionen [Datei]\n"},
                    false},
        BackendCase{"MissingFile",
                    "de_DE.UTF-8",
                    kCutterUri,
                    {"1", "anna", "schild", "1", "", "/nonexistent"},
                    During::kNothing,
                    1,
                    {"ERROR: Die Datei des Auftrags kann nicht geöffnet werden: "},
                    false,
                    true},
        BackendCase{"CutterAbsentThenCancelled",
                    "de_DE.UTF-8",
                    "plotfeed:/usb/0b75:0302/serial/NIX",
                    {"1", "anna", "schild", "1", "", "JOB"},
                    During::kCancelAfterASecond,
                    0,
                    {"STATE: +connecting-to-device\n",
                     "INFO: Warten auf den Schneideplotter: USB-Schneideplotter 0b75:0302 mit der Seriennummer NIX ist "
                     "nicht angeschlossen.\n",
                     "INFO: Auftrag abgebrochen; der Schneideplotter ist bereit für den nächsten Auftrag\n"},
                    false},
        BackendCase{"CutterInUseThenCancelled",
                    "de_DE.UTF-8",
                    kCutterUri,
                    {"1", "anna", "schild", "1", "", "JOB"},
                    During::kBusyThenCancelled,
                    0,
                    {"STATE: +connecting-to-device\n",
                     "INFO: Warten auf den Schneideplotter: ", "wird von einem anderen Programm benutzt",
                     "INFO: Auftrag abgebrochen; der Schneideplotter ist bereit für den nächsten Auftrag\n"},
                    false},
        BackendCase{
            "StallMidWay",
            "de_DE.UTF-8",
            kCutterUri,
            {"1", "anna", "schild", "1", "", "JOB"},
            During::kStallMidWay,
            4,
            {"ERROR: Der Auftrag ist nach ", "Die Warteschlange ist angehalten, bis der Schneideplotter geleert "},
            false}),
    [](const testing::TestParamInfo<BackendCase>& info) { return std::string(info.param.name); });

// The device list the server shows when a queue is added: the words of a
// serial port's entry in German, its URI and its key words as they are.
TEST(GermanBackendList, NamesASerialPortInGerman) {
  support::EmulatedSerialPort port(support::SerialPortKind::kUsbSerial, "ttyUSB0");
  support::ChildOptions options;
  options.environment = {{"LANG", "de_DE.UTF-8"}, {"LANGUAGE", ""}, {"LC_ALL", ""}, {"LC_MESSAGES", ""}};
  const support::ChildRun run = support::RunChild({PLOTFEED_BACKEND}, options);
  ASSERT_TRUE(run.finished);
  EXPECT_EQ(run.status, 0) << run.err;
  const size_t at = run.out.find("serial plotfeed:/serial/ttyUSB0");
  ASSERT_NE(at, std::string::npos) << run.out;
  const std::string line = run.out.substr(at, run.out.find('\n', at) - at);
  EXPECT_NE(line.find(" \"Unknown\" \"Serielle Schnittstelle ttyUSB0 ("), std::string::npos) << line;
  const size_t info = line.find("\"Serielle");
  lang_test::ExpectNoEnglish("the device list", {line.substr(info, line.find('"', info + 1) - info)}, {"ttyUSB"});
}

}  // namespace
