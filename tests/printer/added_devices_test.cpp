// SPDX-License-Identifier: GPL-3.0-or-later
// `plotfeed-printer add`: the names and network URIs it takes, the file it
// keeps them in and what a hand-edited line may not do; serial ports found
// by discovery, with their line settings; a serial port's line changed
// later, and which URI its printer's jobs then go to.
#include "AddedDevices.h"
#include "LineSettings.h"
#include "PrinterOptions.h"
#include "emulated_serial.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

struct UriCase {
  const char* uri;
  bool good;
};

TEST(AddedDevices, SocketUrisAreHeldToHostAndPort) {
  const UriCase cases[] = {
      {"socket://192.168.1.20", true},
      {"socket://cutter.local:9100", true},
      {"socket://[::1]:9101", true},
      {"socket://127.0.0.1:9100/", true},
      {"socket://", false},
      {"socket://:9100", false},
      {"socket://host:0", false},
      {"socket://host:70000", false},
      {"socket://host:91x", false},
      {"socket://ho st", false},
      {"socket://host/../x", false},
      {"socket://[::1", false},
      {"http://host", false},
      {"socket://host;rm", false},
  };
  for (const UriCase& c : cases) EXPECT_EQ(printer::CheckSocketUri(c.uri).empty(), c.good) << c.uri;
}

TEST(AddedDevices, PrinterNamesHoldNoPathOrControlCharacters) {
  for (const char* good : {"Net cutter", "CE7000-2", "Schneideplotter Halle"})
    EXPECT_TRUE(printer::CheckPrinterName(good).empty()) << good;
  for (const std::string& bad :
       {std::string(), std::string("a/b"), std::string("tab\there"), std::string(128, 'x'), std::string("quote\"")})
    EXPECT_FALSE(printer::CheckPrinterName(bad).empty()) << bad;
}

TEST(AddedDevices, AreKeptOnceEachAndABadLineIsSkipped) {
  const std::string dir = std::string(std::getenv("TMPDIR")) + "/state";
  std::filesystem::create_directories(dir);
  std::string error;
  ASSERT_TRUE(printer::AppendAddedDevice(dir, {"Net", "socket://127.0.0.1:9100"}, error)) << error;
  EXPECT_FALSE(printer::AppendAddedDevice(dir, {"Net", "socket://127.0.0.1:9101"}, error));
  EXPECT_NE(error.find("named 'Net'"), std::string::npos) << error;
  EXPECT_FALSE(printer::AppendAddedDevice(dir, {"Other", "socket://127.0.0.1:9100"}, error));
  std::ofstream(printer::AddedDevicesFile(dir), std::ios::app) << "Bad\tfile:///etc/passwd\nno tab here\n";
  const auto devices = printer::ReadAddedDevices(dir);
  ASSERT_EQ(devices.size(), 1u);
  // Kept as the send programs name a network cutter.
  EXPECT_EQ(devices[0].uri, "plotfeed:/socket/127.0.0.1:9100");
  EXPECT_EQ(std::filesystem::status(printer::AddedDevicesFile(dir)).permissions() & std::filesystem::perms::others_all,
            std::filesystem::perms::none);
}

TEST(AddedDevices, ASerialPortIsFoundByDiscoveryWithItsLineSettings) {
  support::EmulatedSerialPort port(support::SerialPortKind::kUsbSerial, "ttyUSB0");
  const auto parsed = printer::ParsePrinterOptions({"add", "Halle", "ttyUSB0", "--baud", "19200"});
  ASSERT_TRUE(parsed.options) << parsed.error;
  std::string error;
  const auto device = printer::ResolveAddedDevice(parsed.options->addName, parsed.options->addDevice,
                                                  parsed.options->line, parsed.options->hasLineOptions, error);
  ASSERT_TRUE(device) << error;
  EXPECT_EQ(device->uri.rfind("plotfeed:/serial/", 0), 0u) << device->uri;
  EXPECT_NE(device->uri.find("baud=19200"), std::string::npos) << device->uri;
  EXPECT_FALSE(printer::ResolveAddedDevice("Gone", "ttyUSB9", send::kDefaultLineSettings, false, error));
  EXPECT_NE(error.find("no serial port 'ttyUSB9'"), std::string::npos) << error;
  EXPECT_FALSE(printer::ResolveAddedDevice("Net", "socket://cutter.local", parsed.options->line, true, error));
}

const std::string kHalle19200 =
    "plotfeed:/serial/ttyUSB0?baud=19200&parity=even&data-bits=7&stop-bits=2&handshake=none";

TEST(AddedDevices, AChangedLineReplacesItsOwnRecordAndKeepsEveryOther) {
  const std::string dir = std::string(std::getenv("TMPDIR")) + "/changed";
  std::filesystem::create_directories(dir);
  std::string error;
  ASSERT_TRUE(printer::AppendAddedDevice(dir, {"Net", "socket://127.0.0.1:9100"}, error)) << error;
  ASSERT_TRUE(printer::AppendAddedDevice(dir, {"Halle", kHalle19200}, error)) << error;
  // A line written by hand, which the change must not drop.
  std::ofstream(printer::AddedDevicesFile(dir), std::ios::app) << "# comment\n";
  const std::string changed = "plotfeed:/serial/ttyUSB0?baud=38400&parity=even&data-bits=7&stop-bits=2&handshake=none";
  ASSERT_TRUE(printer::ChangeAddedDevice(dir, "Halle", changed, error)) << error;
  std::ifstream file(printer::AddedDevicesFile(dir));
  const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text, "Net\tplotfeed:/socket/127.0.0.1:9100\nHalle\t" + changed + "\n# comment\n");
  EXPECT_EQ(std::filesystem::status(printer::AddedDevicesFile(dir)).permissions(),
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) files += entry.is_regular_file();
  EXPECT_EQ(files, 1) << "the new file was renamed over the old one";

  EXPECT_FALSE(printer::ChangeAddedDevice(dir, "Nobody", changed, error));
  EXPECT_NE(error.find("'Nobody'"), std::string::npos) << error;
  // "Hal" is no prefix match of "Halle".
  EXPECT_FALSE(printer::ChangeAddedDevice(dir, "Hal", changed, error));
}

struct LineChangeCase {
  std::vector<std::pair<std::string, std::string>> line;
  const char* uri;    // the URI it gives; null: refused
  const char* error;  // a part of the refusal
};

TEST(AddedDevices, ALineChangeTakesOnlyTheValuesAddTakes) {
  const LineChangeCase cases[] = {
      // The option given changes; the others stay as they were.
      {{{"baud", "38400"}},
       "plotfeed:/serial/ttyUSB0?baud=38400&parity=even&data-bits=7&stop-bits=2&handshake=none",
       nullptr},
      {{{"baud", ""}, {"parity", "none"}, {"handshake", "rtscts"}},
       "plotfeed:/serial/ttyUSB0?baud=19200&parity=none&data-bits=7&stop-bits=2&handshake=rtscts",
       nullptr},
      {{{"baud", "12"}}, nullptr, "baud"},
      {{{"baud", "9600&parity=odd"}}, nullptr, "baud"},
      {{{"parity", "mark"}}, nullptr, "parity"},
      {{{"colour", "red"}}, nullptr, "colour"},
  };
  for (const LineChangeCase& c : cases) {
    std::string error;
    const auto uri = printer::ChangedLineUri(kHalle19200, c.line, error);
    if (c.uri) {
      EXPECT_EQ(uri.value_or(error), c.uri);
    } else {
      EXPECT_FALSE(uri) << *uri;
      EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
  }
  std::string error;
  EXPECT_FALSE(printer::ChangedLineUri("plotfeed:/socket/127.0.0.1:9100", {{"baud", "9600"}}, error));
}

TEST(AddedDevices, APrinterSendsToTheLineItsNameWasLastChangedTo) {
  const std::string dir = std::string(std::getenv("TMPDIR")) + "/current";
  std::filesystem::create_directories(dir);
  std::string error;
  ASSERT_TRUE(printer::AppendAddedDevice(dir, {"Halle", kHalle19200}, error)) << error;
  const std::string made = "plotfeed:/serial/ttyUSB0?baud=9600&parity=none&data-bits=8&stop-bits=1&handshake=rtscts";
  const std::string other = "plotfeed:/serial/ttyUSB1?baud=9600&parity=none&data-bits=8&stop-bits=1&handshake=rtscts";
  struct {
    const char* name;
    std::string printerUri;
    std::string expected;
  } const cases[] = {
      {"Halle", made, kHalle19200},  // its line changed since the printer was made
      {"Halle", other, other},       // a printer of that name on another port
      {"Werk", made, made},          // not added by name
      {"Halle", "plotfeed:/usb/0b75:0100/serial/RX-100", "plotfeed:/usb/0b75:0100/serial/RX-100"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(printer::CurrentDeviceUri(dir, c.name, c.printerUri), c.expected) << c.name << " " << c.printerUri;
}

struct OptionsCase {
  std::vector<std::string> args;
  const char* error;  // a part of the refusal; null: taken
};

TEST(PrinterOptions, RefuseWhatTheyCannotUse) {
  const OptionsCase cases[] = {
      {{"--port", "8631", "--state", "/tmp/s"}, nullptr},
      {{"--listen", "0.0.0.0", "--admin-group", "lpadmin"}, nullptr},
      {{"--port", "0"}, "--port takes"},
      {{"--port"}, "needs a value"},
      {{"--baud", "9600"}, "line options go with add"},
      {{"add", "x"}, "add takes a NAME and a DEVICE"},
      {{"remove", "x", "y"}, "unknown command"},
      {{"--colour", "red"}, "unknown option"},
      {{"add", "x", "ttyS0", "--baud", "12"}, "baud"},
      {{"change", "x", "--baud", "19200"}, nullptr},
      {{"change", "x"}, "change takes the line options"},
      {{"change", "--baud", "19200"}, "change takes a NAME"},
      {{"change", "x", "y", "--baud", "19200"}, "change takes a NAME"},
  };
  for (const OptionsCase& c : cases) {
    const auto parsed = printer::ParsePrinterOptions(c.args);
    if (!c.error) {
      EXPECT_TRUE(parsed.options) << parsed.error;
    } else {
      EXPECT_FALSE(parsed.options) << c.error;
      EXPECT_NE(parsed.error.find(c.error), std::string::npos) << parsed.error;
    }
  }
}

}  // namespace
