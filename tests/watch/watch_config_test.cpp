// SPDX-License-Identifier: GPL-3.0-or-later
// The watch's config file and command line: read as text, never evaluated.
#include "SenderOptions.h"
#include "WatchOptions.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace {

std::string WriteConfig(const std::string& text) {
  const char* tmp = std::getenv("TMPDIR");
  const std::string path = std::string(tmp ? tmp : "/tmp") + "/watch-test.conf";
  std::ofstream(path) << text;
  return path;
}

struct ConfigCase {
  const char* name;
  const char* text;
  const char* error;  // empty: read
  const char* folder;
  const char* device;
};

class WatchConfigFile : public testing::TestWithParam<ConfigCase> {};

TEST_P(WatchConfigFile, ReadsKeysAsTextAndRefusesWhatItDoesNotKnow) {
  setenv("HOME", "/home/shop", 1);
  const std::string path = WriteConfig(GetParam().text);
  sender::SenderOptions options;
  std::string error;
  const bool read = sender::ReadWatchConfig(path, options, error);
  if (*GetParam().error) {
    EXPECT_FALSE(read);
    EXPECT_NE(error.find(GetParam().error), std::string::npos) << error;
    return;
  }
  ASSERT_TRUE(read) << error;
  EXPECT_EQ(options.folder, GetParam().folder);
  EXPECT_EQ(options.device, GetParam().device);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WatchConfigFile,
    testing::Values(
        ConfigCase{"Plain", "# cutter\n\nFOLDER=/srv/cut\nTARGET=usb:1-1\n", "", "/srv/cut", "usb:1-1"},
        ConfigCase{"QuotesAndSpaces", "  FOLDER = \"/srv/sign shop\" \nTARGET='ttyUSB0'\n", "", "/srv/sign shop",
                   "ttyUSB0"},
        ConfigCase{"Home", "FOLDER=~/Cutter\nTARGET=ttyUSB0\n", "", "/home/shop/Cutter", "ttyUSB0"},
        // What a shell would run stays text.
        ConfigCase{"NoShell", "FOLDER=$(touch /tmp/owned)\nTARGET=`id`;rm -rf ~\n", "", "$(touch /tmp/owned)",
                   "`id`;rm -rf ~"},
        ConfigCase{"NoVariables", "FOLDER=$HOME/x\nTARGET=usb:1-1\n", "", "$HOME/x", "usb:1-1"},
        ConfigCase{"UnknownKey", "FOLDER=/a\nTARGET=b\nSPEED=9600\n", "watch-test.conf:3: unknown key \"SPEED\"", "",
                   ""},
        ConfigCase{"LowerCaseKey", "FOLDER=/a\nTARGET=b\nbaud=9600\n", "unknown key \"baud\"", "", ""},
        ConfigCase{"BadRate", "FOLDER=/a\nTARGET=b\nBAUD=12345\n", "watch-test.conf:3: invalid baud", "", ""},
        ConfigCase{"NotKeyValue", "FOLDER /a\n", "watch-test.conf:1: not KEY=VALUE", "", ""},
        ConfigCase{"NoTarget", "FOLDER=/a\n", "TARGET is not given", "", ""},
        ConfigCase{"BadAfterFailure", "FOLDER=/a\nTARGET=b\nAFTER_FAILURE=maybe\n", "invalid after-failure", "", ""},
        ConfigCase{"BadSettle", "FOLDER=/a\nTARGET=b\nSETTLE=2s\n", "watch-test.conf:3: invalid settle time", "", ""}),
    [](const testing::TestParamInfo<ConfigCase>& info) { return std::string(info.param.name); });

TEST(WatchConfigFile, LineOptionsAndSwitchesBecomeOptions) {
  const std::string path = WriteConfig(
      "FOLDER=/a\nTARGET=ttyUSB0\nBAUD=19200\nDATA_BITS=7\nAFTER_FAILURE=continue\nQUIET=yes\nSETTLE=0.5\n");
  sender::SenderOptions options;
  std::string error;
  ASSERT_TRUE(sender::ReadWatchConfig(path, options, error)) << error;
  EXPECT_EQ(options.line, (std::vector<std::pair<std::string, std::string>>{{"baud", "19200"}, {"data-bits", "7"}}));
  EXPECT_TRUE(options.afterFailureContinue);
  EXPECT_TRUE(options.quiet);
  EXPECT_EQ(options.settle, std::chrono::milliseconds(500));
}

struct LineCase {
  const char* name;
  std::vector<std::string> args;
  const char* error;  // empty: accepted
};

class WatchCommandLine : public testing::TestWithParam<LineCase> {};

TEST_P(WatchCommandLine, TakesAFolderAndADeviceOrAConfigFile) {
  const sender::ParsedOptions parsed = sender::ParseSenderOptions(GetParam().args);
  if (*GetParam().error) {
    EXPECT_FALSE(parsed.options);
    EXPECT_NE(parsed.error.find(GetParam().error), std::string::npos) << parsed.error;
  } else {
    ASSERT_TRUE(parsed.options) << parsed.error;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WatchCommandLine,
    testing::Values(LineCase{"Watch", {"--watch", "/srv", "usb:1-1"}, ""},
                    LineCase{"WatchWithLine", {"--baud", "9600", "--watch", "/srv", "ttyUSB0"}, ""},
                    LineCase{"Config", {"--watch-config=/a.conf"}, ""},
                    LineCase{"Continue", {"--after-failure=continue", "--watch", "/srv", "usb:1-1"}, ""},
                    LineCase{"NoDevice", {"--watch", "/srv"}, "--watch needs a folder and a device"},
                    LineCase{"ConfigAndFolder", {"--watch-config", "/a.conf", "/srv"}, "--watch-config takes no"},
                    LineCase{"ConfigWithoutFile", {"--watch-config"}, "needs a value"},
                    LineCase{"BadAfterFailure", {"--after-failure", "later", "--watch", "/s", "d"}, "invalid"},
                    LineCase{"AfterFailureAlone", {"--after-failure", "continue", "d", "f"}, "applies to --watch"},
                    LineCase{"WithList", {"--list", "--watch", "/s", "d"}, "--list cannot"},
                    LineCase{"SettleAlone", {"--settle", "1", "d", "f"}, "--settle applies to --watch"},
                    LineCase{"SettleWithConfig", {"--settle=0.2", "--watch-config", "/a.conf"}, ""}),
    [](const testing::TestParamInfo<LineCase>& info) { return std::string(info.param.name); });

// The settle time in seconds, as a person writes it; nothing that could
// be read two ways.
struct SettleCase {
  const char* value;
  long milliseconds;  // -1: refused
};

TEST(WatchCommandLine, TheSettleTimeIsSecondsWithAFraction) {
  for (const SettleCase& c :
       {SettleCase{"2", 2000}, SettleCase{"0.2", 200}, SettleCase{"0", 0}, SettleCase{"3600", 3600000},
        SettleCase{"1.5", 1500}, SettleCase{"-1", -1}, SettleCase{"3601", -1}, SettleCase{"1e3", -1},
        SettleCase{"soon", -1}, SettleCase{"2s", -1}, SettleCase{"", -1}, SettleCase{"nan", -1}}) {
    const sender::ParsedOptions parsed = sender::ParseSenderOptions({"--settle", c.value, "--watch", "/s", "d"});
    if (c.milliseconds < 0) {
      EXPECT_FALSE(parsed.options) << c.value;
      EXPECT_NE(parsed.error.find("invalid settle time"), std::string::npos) << c.value << ": " << parsed.error;
      continue;
    }
    ASSERT_TRUE(parsed.options) << c.value << ": " << parsed.error;
    EXPECT_EQ(parsed.options->settle, std::chrono::milliseconds(c.milliseconds)) << c.value;
  }
}

}  // namespace
