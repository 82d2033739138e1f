// SPDX-License-Identifier: GPL-3.0-or-later
// plotfeed-demo around programs other than Plotfeed: what the devices got
// ends up in the folder it names, whatever way the program ends; its command
// line, exit status and signals behave as its help says.
#include "launcher_run.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using demo_test::LaunchOptions;
using demo_test::ReadWholeFile;
using demo_test::RunLauncher;
using demo_test::TestDir;

std::string Contents(const fs::path& folder, const char* name) {
  return ReadWholeFile(folder / name).value_or("<missing>");
}

// ---------------------------------------------------------------------------
// The launcher around programs other than Plotfeed.

struct ChildCase {
  const char* name;
  std::vector<std::string> command;
  int status;
  size_t serialBytes;
  const char* saysAlso;  // in the launcher's output; empty for nothing
};
void PrintTo(const ChildCase& c, std::ostream* os) { *os << c.name; }

class LauncherWithChild : public testing::TestWithParam<ChildCase> {};

TEST_P(LauncherWithChild, SavesEveryDeviceAndPassesTheStatusOn) {
  const ChildCase& c = GetParam();
  const fs::path folder = TestDir() / "received";
  std::vector<std::string> args = {"--output", folder.string(), "--"};
  args.insert(args.end(), c.command.begin(), c.command.end());
  LaunchOptions options;
  options.limit = std::chrono::seconds(30);
  const auto run = RunLauncher(args, options);

  ASSERT_TRUE(run.finished) << run.output;
  EXPECT_EQ(run.status, c.status) << run.output;
  EXPECT_NE(run.output.find(c.saysAlso), std::string::npos) << run.output;
  ASSERT_EQ(run.folder, folder) << run.output;
  EXPECT_EQ(Contents(folder, "roland.bin"), "");
  EXPECT_EQ(Contents(folder, "summa.bin"), "");
  EXPECT_EQ(Contents(folder, "serial.bin"), std::string(c.serialBytes, 'U'));
}

INSTANTIATE_TEST_SUITE_P(
    Children, LauncherWithChild,
    testing::Values(ChildCase{"ExitCodePassesThrough", {"sh", "-c", "exit 3"}, 3, 0, ""},
                    ChildCase{
                        "ProgramMissing", {"/nonexistent/plotfeed"}, 127, 0, "cannot start /nonexistent/plotfeed"},
                    // 200000 bytes written in one go and the writer gone at once: the
                    // pty holds a small part, so they arrive only if the launcher reads
                    // while the writer writes and reads the rest after it ended.
                    ChildCase{"SerialBytesAreKeptUpToTheEnd",
                              {"sh", "-c", "head -c 200000 /dev/zero | tr '\\0' U > /dev/ttyUSB0"},
                              0,
                              200000,
                              "serial.bin"}),
    [](const testing::TestParamInfo<ChildCase>& info) { return std::string(info.param.name); });

TEST(Launcher, PassesSigtermOnAndSavesWhatCameAnyway) {
  const fs::path folder = TestDir() / "received";
  LaunchOptions options;
  options.limit = std::chrono::seconds(20);
  options.signalAfterStart = std::chrono::milliseconds(300);
  options.signal = SIGTERM;
  const auto run =
      RunLauncher({"--output", folder.string(), "--", "sh", "-c", "printf UUU > /dev/ttyUSB0; exec sleep 30"}, options);

  ASSERT_TRUE(run.finished) << run.output;
  EXPECT_EQ(run.status, 128 + SIGTERM) << run.output;  // the program's own end, passed on
  EXPECT_EQ(Contents(folder, "serial.bin"), "UUU");
}

TEST(Launcher, NamesAFolderOfItsOwnInTheCurrentFolder) {
  const fs::path cwd = TestDir() / "here";
  fs::create_directories(cwd);
  LaunchOptions options;
  options.workingDirectory = cwd;
  options.limit = std::chrono::seconds(30);
  const auto first = RunLauncher({"--", "true"}, options);
  const auto second = RunLauncher({"--", "true"}, options);

  ASSERT_TRUE(first.finished && second.finished) << first.output << second.output;
  ASSERT_TRUE(first.folder && second.folder) << first.output << second.output;
  EXPECT_EQ(first.folder->parent_path(), cwd);
  EXPECT_TRUE(first.folder->filename().string().starts_with("plotfeed-demo-"));
  EXPECT_NE(first.folder, second.folder);  // a second run never overwrites the first
  for (const auto& folder : {*first.folder, *second.folder}) {
    for (const char* name : {"roland.bin", "summa.bin", "serial.bin"}) EXPECT_TRUE(fs::exists(folder / name)) << name;
  }
}

// ---------------------------------------------------------------------------
// The command line.

struct CommandLineCase {
  const char* name;
  std::vector<std::string> args;
  int status;
  const char* says;
};
void PrintTo(const CommandLineCase& c, std::ostream* os) { *os << c.name; }

class LauncherCommandLine : public testing::TestWithParam<CommandLineCase> {};

TEST_P(LauncherCommandLine, AnswersWithoutStartingAnything) {
  const CommandLineCase& c = GetParam();
  const fs::path cwd = TestDir() / "here";
  fs::create_directories(cwd);
  LaunchOptions options;
  options.workingDirectory = cwd;
  options.limit = std::chrono::seconds(10);
  const auto run = RunLauncher(c.args, options);

  ASSERT_TRUE(run.finished) << run.output;
  EXPECT_EQ(run.status, c.status) << run.output;
  EXPECT_NE(run.output.find(c.says), std::string::npos) << run.output;
  EXPECT_EQ(run.output.find("Starting "), std::string::npos) << run.output;
  EXPECT_TRUE(fs::is_empty(cwd));  // no folder made
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LauncherCommandLine,
    testing::Values(
        CommandLineCase{"Help", {"--help"}, 0, "roland.bin"},
        CommandLineCase{"OutputFolderUnusable", {"--output", "/dev/null/x"}, 1, "cannot make the output folder"},
        CommandLineCase{"UnknownOption", {"--bogus"}, 2, "unknown option --bogus"},
        CommandLineCase{"OutputWithoutFolder", {"--output"}, 2, "--output needs a folder"},
        CommandLineCase{"EmptyOutputFolder", {"--output="}, 2, "--output needs a folder"},
        CommandLineCase{"SettingsWithoutFolder", {"--settings"}, 2, "--settings needs a folder"},
        CommandLineCase{"SettingsFolderUnusable", {"--settings", "/dev/null/x"}, 1, "cannot make the settings folder"}),
    [](const testing::TestParamInfo<CommandLineCase>& info) { return std::string(info.param.name); });

}  // namespace
