// SPDX-License-Identifier: GPL-3.0-or-later
// plotfeed-demo with the whole program behind it: the simulated devices are
// listed in the program's menus, take a file sent to each of them, and what
// they received ends up byte for byte in the folder the launcher names.
#include "launcher_run.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using demo_test::LaunchOptions;
using demo_test::ReadWholeFile;
using demo_test::RunLauncher;
using demo_test::TestDir;

// Every byte value, in an order that is not the plain count (XON, XOFF, CR
// and LF all occur), so that any translation or loss on the way shows; each
// `seed` gives other bytes, so that files sent to different devices differ.
std::string JobFile(size_t size, unsigned seed) {
  std::string bytes(size, '\0');
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 167 + i / 256 + 1 + seed * 85) & 0xFF);
  return bytes;
}

// The file the driver sent to the device whose menu item contains `label`
// (its "sent FILE to ITEM" lines); empty when there is none.
std::string FileSentTo(const std::string& output, const std::string& label) {
  std::istringstream lines(output);
  for (std::string line; std::getline(lines, line);) {
    const size_t to = line.find(" to ");
    if (line.starts_with("sent ") && to != std::string::npos && line.find(label, to) != std::string::npos) {
      return line.substr(5, to - 5);
    }
  }
  return {};
}

std::string WithZeroFill(std::string bytes) {
  bytes.resize((bytes.size() + 31) / 32 * 32, '\0');
  return bytes;
}

std::string Contents(const fs::path& folder, const char* name) {
  return ReadWholeFile(folder / name).value_or("<missing>");
}

class SendToEveryDevice : public testing::TestWithParam<size_t> {};

TEST_P(SendToEveryDevice, EachDeviceReceivesItsFileAndUsbAddsTheZeroFill) {
  // One file per device, all of the same size and each with other bytes: a
  // device's bytes saved under another device's name would show.
  std::vector<std::string> args = {"--output", (TestDir() / "received").string(), "--", PLOTFEED_DEMO_DRIVER};
  std::map<std::string, std::string> jobs;  // path -> contents
  for (unsigned seed = 0; seed < 3; ++seed) {
    const fs::path file = TestDir() / ("job-" + std::to_string(seed) + ".plt");
    jobs[file.string()] = JobFile(GetParam(), seed);
    std::ofstream(file, std::ios::binary) << jobs[file.string()];
    args.push_back(file.string());
  }

  LaunchOptions options;
  options.limit = std::chrono::seconds(90);
  const auto run = RunLauncher(args, options);

  ASSERT_TRUE(run.finished) << run.output;
  EXPECT_EQ(run.status, 0) << run.output;
  // The menus list both cutters and the port; three sends: nothing else is listed.
  EXPECT_NE(run.output.find("menu 131: Roland"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("menu 131: Summa Cut"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("menu 130: ttyUSB0"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("sends: 3\n"), std::string::npos) << run.output;
  EXPECT_EQ(run.output.find("alert:"), std::string::npos) << run.output;
  ASSERT_EQ(run.folder, TestDir() / "received") << run.output;

  const struct {
    const char* label;
    const char* saved;
    bool zeroFill;
  } devices[] = {{"Roland", "roland.bin", true}, {"Summa Cut", "summa.bin", true}, {"ttyUSB0", "serial.bin", false}};
  std::set<std::string> sent;
  for (const auto& device : devices) {
    const std::string file = FileSentTo(run.output, device.label);
    ASSERT_TRUE(jobs.count(file)) << device.label << "\n" << run.output;
    sent.insert(file);
    const std::string& job = jobs[file];
    EXPECT_EQ(Contents(*run.folder, device.saved), device.zeroFill ? WithZeroFill(job) : job) << device.saved;
  }
  EXPECT_EQ(sent.size(), 3u) << run.output;  // each device got a file of its own
}

// 1 and 300: a last chunk that gets a zero fill (31 and 20 bytes); 256: one
// whole chunk, no fill; 65543: far more than a pty holds, so the serial
// transfer finishes only if the launcher drains the port while it runs.
INSTANTIATE_TEST_SUITE_P(Sizes, SendToEveryDevice, testing::Values(1, 256, 300, 65543));

// The Plotfeed of a demo keeps what it chooses (a simulated cutter, the last
// folder) in a folder of its own: the user's settings stay as they were, and
// nothing of the demo's is left behind, unless --settings names a folder.
TEST(DemoSettings, StayOutOfTheUsersOwnAndGoWithTheRun) {
  const char* config = std::getenv("XDG_CONFIG_HOME");  // this test's own, standing for the user's
  ASSERT_NE(config, nullptr);
  const fs::path users = fs::path(config) / "plotfeed" / "settings";
  fs::create_directories(users.parent_path());
  const std::string before = "baud = 230400\nserialPort = \"/dev/ttyS0\"\n";
  std::ofstream(users) << before;
  const fs::path job = TestDir() / "jobs" / "job.plt";
  fs::create_directories(job.parent_path());
  std::ofstream(job, std::ios::binary) << JobFile(300, 1);
  LaunchOptions options;
  options.limit = std::chrono::seconds(90);

  const auto throwaway =
      RunLauncher({"--output", (TestDir() / "first").string(), "--", PLOTFEED_DEMO_DRIVER, job.string()}, options);
  ASSERT_TRUE(throwaway.finished) << throwaway.output;
  EXPECT_EQ(throwaway.status, 0) << throwaway.output;
  EXPECT_EQ(ReadWholeFile(users), before);
  for (const auto& entry : fs::directory_iterator(TestDir()))
    EXPECT_FALSE(entry.path().filename().string().starts_with("plotfeed-demo-settings-")) << entry.path();

  const fs::path kept = TestDir() / "kept";
  const auto run = RunLauncher({"--output", (TestDir() / "second").string(), "--settings", kept.string(), "--",
                                PLOTFEED_DEMO_DRIVER, job.string()},
                               options);
  ASSERT_TRUE(run.finished) << run.output;
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(ReadWholeFile(users), before);
  const std::string saved = ReadWholeFile(kept / "config" / "plotfeed" / "settings").value_or("<missing>");
  EXPECT_NE(saved.find("lastFolder = \"" + job.parent_path().string() + "\""), std::string::npos) << saved;
  EXPECT_TRUE(fs::is_directory(kept / "state"));
}

}  // namespace
