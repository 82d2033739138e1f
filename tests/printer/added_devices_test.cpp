// SPDX-License-Identifier: GPL-3.0-or-later
// `plotfeed-printer add`: the names and network URIs it takes, the file it
// keeps them in and what a hand-edited line may not do; serial ports found
// by discovery, with their line settings.
#include "AddedDevices.h"
#include "LineSettings.h"
#include "PrinterOptions.h"
#include "emulated_serial.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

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
