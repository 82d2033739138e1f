// SPDX-License-Identifier: GPL-3.0-or-later
// What plotfeed-send prints in a German session besides a job's messages:
// its help, --info's account of a job, the --list of devices, and the
// refusals of a device name that names no one cutter. All of it German,
// laid out in columns as the English is, and the figures with their decimal
// point.
#include "child_run.h"
#include "emulated_serial.h"
#include "emulated_usb.h"
#include "german_locale.h"
#include "german_texts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// HP-GL: a rectangle 100 × 50 mm, cut in one path.
constexpr const char* kRectangle = "IN;PU0,0;PD4000,0,4000,2000,0,2000,0,0;PU;";

std::string Temp(const std::string& name) { return std::string(std::getenv("TMPDIR")) + "/" + name; }

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Columns on a terminal: one a character.
size_t Width(const std::string& text) {
  size_t width = 0;
  for (const char c : text)
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++width;
  return width;
}

// The column (in characters) where `text` has `byteOffset`.
size_t ColumnAt(const std::string& line, size_t byteOffset) { return Width(line.substr(0, byteOffset)); }

support::ChildRun RunSender(const std::vector<std::string>& args, bool german) {
  std::vector<std::string> argv = {PLOTFEED_SEND};
  argv.insert(argv.end(), args.begin(), args.end());
  support::ChildOptions options;
  if (german)
    options.environment = {{"LANG", "de_DE.UTF-8"}, {"LANGUAGE", "de"}, {"LC_ALL", ""}, {"LC_MESSAGES", ""}};
  else
    options.environment = {{"LANG", "C"}, {"LANGUAGE", ""}, {"LC_ALL", ""}, {"LC_MESSAGES", ""}};
  return support::RunChild(argv, options);
}

// The lines with each option name ("--data-bits", "-q") left out: the
// names are the same in every language.
std::vector<std::string> WithoutOptionNames(const std::vector<std::string>& lines) {
  std::vector<std::string> kept;
  for (const std::string& line : lines) {
    std::string text;
    std::istringstream tokens(line);
    for (std::string token; tokens >> token;)
      if (token[0] != '-') text += token + " ";
    kept.push_back(text);
  }
  return kept;
}

// Words that stay as they are in every language: the test's own names, the
// devices' names, and the option values and keys a user types.
const std::set<std::string> kKeptWords = {"ttyUSB",     "Roland", "Test",   "Cutter",  "plt",   "schild",   "none",
                                          "odd",        "even",   "rtscts", "xonxoff", "stop",  "continue", "graphtec",
                                          "silhouette", "FOLDER", "TARGET", "sent",    "failed"};

// --- What each shows ------------------------------------------------------

struct OutputCase {
  const char* name;
  std::vector<std::string> args;  // JOB: the rectangle's file
  std::function<void(support::EmulatedUsb&)> arrange;
  int status;
  bool onStandardOutput;  // else standard error
  const char* holds;      // a part that must be there as it is
};

void PrintTo(const OutputCase& c, std::ostream* out) { *out << c.name; }

class GermanSenderOutput : public testing::TestWithParam<OutputCase> {};

TEST_P(GermanSenderOutput, IsGerman) {
  const OutputCase& c = GetParam();
  // The whole German locale where it can be built: then a number formatted
  // in it would take a decimal comma, which the lines must not.
  support::EnterGermanLocale();
  support::EmulatedSerialPort port(support::SerialPortKind::kUsbSerial, "ttyUSB0");
  support::EmulatedUsb usb;
  if (c.arrange) c.arrange(usb);
  std::ofstream(Temp("schild.plt"), std::ios::binary) << kRectangle;
  std::vector<std::string> args;
  for (const std::string& arg : c.args) args.push_back(arg == "JOB" ? Temp("schild.plt") : arg);

  const support::ChildRun run = RunSender(args, true);
  ASSERT_TRUE(run.finished);
  EXPECT_EQ(run.status, c.status) << run.out << run.err;
  const std::string& shown = c.onStandardOutput ? run.out : run.err;
  EXPECT_NE(shown.find(c.holds), std::string::npos) << shown;
  lang_test::ExpectNoEnglish(c.name, WithoutOptionNames(Lines(shown)), kKeptWords);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GermanSenderOutput,
    testing::Values(OutputCase{"Help", {"--help"}, nullptr, 0, true, "plotfeed-send --watch-config "},
                    // A figure with a fraction in each of the lines that have one.
                    OutputCase{"Info", {"--info", "--speed", "2.5", "JOB"}, nullptr, 0, true, "100.0 \xC3\x97 50.0 mm"},
                    OutputCase{"List",
                               {"--list"},
                               [](support::EmulatedUsb& usb) { usb.Add(support::RolandCutter()); },
                               0,
                               true,
                               "usb:1-1"},
                    OutputCase{"SharedSerialNumber",
                               {"plotfeed:/usb/0b75:0302/serial/R-7", "JOB"},
                               [](support::EmulatedUsb& usb) {
                                 support::UsbDeviceModel model = support::RolandCutter();
                                 model.serialNumber = "R-7";
                                 usb.Add(model);
                                 usb.Add(model);
                               },
                               1,
                               false,
                               "plotfeed:/usb/0b75:0302/port/1-1"},
                    // A wrong network URI: the reason, then the help.
                    OutputCase{"NetworkUri", {"socket://[::1", "JOB"}, nullptr, 2, false, "socket://"},
                    OutputCase{
                        "NetworkTimeout", {"socket://127.0.0.1:9100?timeout=0", "JOB"}, nullptr, 2, false, "86400"}),
    [](const testing::TestParamInfo<OutputCase>& info) { return std::string(info.param.name); });

// --- The columns ----------------------------------------------------------

// --info: each value starts in one column, past the longest label, and the
// figures keep their decimal point.
TEST(GermanSenderInfo, ValuesLineUpAndKeepTheirDecimalPoint) {
  support::EnterGermanLocale();
  std::ofstream(Temp("schild.plt"), std::ios::binary) << kRectangle;
  const support::ChildRun run = RunSender({"--info", "--speed", "2.5", Temp("schild.plt")}, true);
  ASSERT_TRUE(run.finished);
  ASSERT_EQ(run.status, 0) << run.err;
  const std::vector<std::string> lines = Lines(run.out);
  ASSERT_EQ(lines.size(), 6u) << run.out;
  std::set<size_t> valueColumns;
  for (const std::string& line : lines) {
    const size_t colon = line.find(':');
    ASSERT_NE(colon, std::string::npos) << line;
    const size_t value = line.find_first_not_of(' ', colon + 1);
    ASSERT_NE(value, std::string::npos) << line;
    EXPECT_GE(value - colon, 3u) << "two spaces at least after the label: " << line;
    valueColumns.insert(ColumnAt(line, value));
    EXPECT_LE(Width(line), 80u) << line;
  }
  EXPECT_EQ(valueColumns.size(), 1u) << run.out;
  EXPECT_NE(run.out.find("100.0 \xC3\x97 50.0 mm"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find(" 300.0 mm"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find(" 2.5 mm/s"), std::string::npos) << run.out;
}

// --list: the names as in English (a script gives them back), and the
// labels in one column after the kind's German word.
TEST(GermanSenderList, NamesStayAndTheLabelsLineUp) {
  support::EmulatedSerialPort port(support::SerialPortKind::kUsbSerial, "ttyUSB0");
  support::EmulatedUsb usb;
  usb.Add(support::RolandCutter());
  const support::ChildRun english = RunSender({"--list"}, false);
  const support::ChildRun german = RunSender({"--list"}, true);
  ASSERT_TRUE(english.finished && german.finished);
  ASSERT_EQ(german.status, 0) << german.err;
  const std::vector<std::string> englishLines = Lines(english.out);
  const std::vector<std::string> germanLines = Lines(german.out);
  ASSERT_EQ(germanLines.size(), 2u) << german.out;
  ASSERT_EQ(germanLines.size(), englishLines.size()) << english.out;
  std::set<size_t> labelColumns;
  for (size_t i = 0; i < germanLines.size(); ++i) {
    const std::string& line = germanLines[i];
    EXPECT_EQ(line.substr(0, 17), englishLines[i].substr(0, 17)) << "the name column changed";
    // The label is the English line's, at the end of the line.
    const std::string label = englishLines[i].substr(24);
    ASSERT_GE(line.size(), label.size());
    EXPECT_EQ(line.substr(line.size() - label.size()), label) << line;
    labelColumns.insert(Width(line) - Width(label));
    EXPECT_NE(line, englishLines[i]) << "the kind is still English";
  }
  EXPECT_EQ(labelColumns.size(), 1u) << german.out;
}

// The job history: a job sent to a serial port in a German session is
// recorded with its destination in a sentence's words, as the German window
// writes it, so that the window's History reads it in one form.
TEST(GermanSenderHistory, NamesTheSerialPortAsTheWindowDoes) {
  support::EmulatedSerialPort port(support::SerialPortKind::kUsbSerial, "ttyUSB0");
  std::ofstream(Temp("schild.plt"), std::ios::binary) << kRectangle;
  const support::ChildRun sent = RunSender({"--quiet", "ttyUSB0", Temp("schild.plt")}, true);
  ASSERT_TRUE(sent.finished);
  ASSERT_EQ(sent.status, 0) << sent.err;
  const support::ChildRun history = RunSender({"--history"}, true);
  ASSERT_TRUE(history.finished);
  // time, outcome, file, size, destination: the outcome stays a key.
  EXPECT_NE(history.out.find("\tsent\tschild.plt\t42\tserielle Schnittstelle ttyUSB0\t"), std::string::npos)
      << history.out;
}

// --help: no line of the English help is left in the German one but those
// of option names alone; the options' texts start in one column; no line
// of the German is longer than 80 columns.
TEST(GermanSenderHelp, IsTranslatedWholeAndKeepsItsColumns) {
  const support::ChildRun english = RunSender({"--help"}, false);
  const support::ChildRun german = RunSender({"--help"}, true);
  ASSERT_TRUE(english.finished && german.finished);
  ASSERT_EQ(german.status, 0);
  const std::vector<std::string> germanLines = Lines(german.out);
  const std::set<std::string> germanSet(germanLines.begin(), germanLines.end());
  for (const std::string& line : Lines(english.out)) {
    // A line of the program's name, option names and brackets only is the
    // same in every language.
    bool words = false;
    std::istringstream tokens(line);
    for (std::string token; tokens >> token;)
      if (token != "plotfeed-send" && token[0] != '-' && token[0] != '[' &&
          std::count_if(token.begin(), token.end(), [](char c) { return std::isalpha(c); }) > 1)
        words = true;
    if (words) {
      EXPECT_FALSE(germanSet.contains(line)) << "still English: " << line;
    }
  }
  constexpr size_t kTextColumn = 26;
  for (const std::string* help : {&english.out, &german.out}) {
    bool inOptions = false;
    for (const std::string& line : Lines(*help)) {
      if (help == &german.out) {
        EXPECT_LE(Width(line), 80u) << line;
      }
      const bool option = line.rfind("  -", 0) == 0 || line.rfind("      --", 0) == 0;
      if (option) inOptions = true;
      if (line.empty()) inOptions = false;
      if (!inOptions) continue;
      if (option) {
        // The option, then two spaces at least, then its text; an option
        // too long for that has its text on the next line.
        const size_t gap = line.find("  ", line.find('-'));
        if (gap != std::string::npos) {
          EXPECT_EQ(ColumnAt(line, line.find_first_not_of(' ', gap)), kTextColumn) << line;
        }
      } else {
        EXPECT_EQ(line.find_first_not_of(' '), kTextColumn) << line;
      }
    }
  }
}

}  // namespace
