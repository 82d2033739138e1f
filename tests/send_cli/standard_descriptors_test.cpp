// SPDX-License-Identifier: GPL-3.0-or-later
// The three programs started with standard input, output or error closed,
// as `<&-`, `>&-` and `2>&-` leave them: the missing ones are /dev/null
// while they run, so no device, job file or display connection takes their
// numbers; and a job to be read from a closed standard input is refused.
#include "child_run.h"
#include "emulated_serial.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;

enum class Program { kSender, kBackend, kWindow };

std::string WriteJob(size_t size) {
  const std::string path = std::string(std::getenv("TMPDIR")) + "/job.plt";
  std::ofstream(path, std::ios::binary) << std::string(size, 'j');
  return path;
}

// Whether the window program has got as far as its event loop, where it
// handles SIGTERM.
bool CatchesSigterm(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("SigCgt:", 0) == 0) return (std::stoull(line.substr(7), nullptr, 16) >> (SIGTERM - 1)) & 1;
  }
  return false;
}

std::string Target(pid_t pid, int fd) {
  std::error_code error;
  return std::filesystem::read_symlink("/proc/" + std::to_string(pid) + "/fd/" + std::to_string(fd), error).string();
}

struct DescriptorCase {
  const char* name;
  Program program;
  std::vector<int> closed;
};

class ClosedStandardDescriptor : public testing::TestWithParam<DescriptorCase> {};

TEST_P(ClosedStandardDescriptor, IsDevNullWhileTheProgramRuns) {
  const DescriptorCase& param = GetParam();
  // The send programs are looked at while they wait for room on a port that
  // nobody reads, with the port and the job file open.
  support::EmulatedSerialPort port(support::SerialPortKind::kUsbSerial, "ttyUSB0");
  const std::string path = WriteJob(256 * 1024);
  std::vector<std::string> argv;
  support::ChildOptions options;
  options.closed = param.closed;
  options.limit = 30s;
  switch (param.program) {
    case Program::kSender:
      argv = {PLOTFEED_SEND, "ttyUSB0", path};
      break;
    case Program::kBackend:
      argv = {PLOTFEED_BACKEND, "1", "user", "title", "1", "", path};
      options.environment.push_back({"DEVICE_URI", "plotfeed:/serial/ttyUSB0"});
      break;
    case Program::kWindow:
      argv = {PLOTFEED_BINARY};
      const std::string tmp = std::getenv("TMPDIR");
      options.environment = {{"QT_QPA_PLATFORM", "offscreen"},
                             {"QT_QPA_PLATFORMTHEME", ""},
                             {"HOME", tmp},
                             {"XDG_CONFIG_HOME", tmp + "/config"}};
      break;
  }

  std::optional<std::chrono::steady_clock::time_point> readyAt;
  std::vector<std::string> seen;
  options.onTurn = [&](pid_t pid) {
    if (!seen.empty()) return;
    const bool running = param.program == Program::kWindow ? CatchesSigterm(pid) : port.OpenCount() > 0;
    if (!readyAt && running) readyAt = std::chrono::steady_clock::now();
    if (!readyAt || std::chrono::steady_clock::now() - *readyAt < 300ms) return;
    for (int fd : param.closed) seen.push_back(Target(pid, fd));
    kill(pid, param.program == Program::kWindow ? SIGKILL : SIGTERM);
  };
  const support::ChildRun run = support::RunChild(argv, options);
  ASSERT_EQ(seen.size(), param.closed.size()) << "never got as far as its device or its window: " << run.err;
  for (size_t i = 0; i < seen.size(); ++i)
    EXPECT_EQ(seen[i], "/dev/null") << "descriptor " << param.closed[i] << " is " << seen[i];
}

INSTANTIATE_TEST_SUITE_P(Cases, ClosedStandardDescriptor,
                         testing::Values(DescriptorCase{"SenderInput", Program::kSender, {0}},
                                         DescriptorCase{"SenderOutputAndError", Program::kSender, {1, 2}},
                                         DescriptorCase{"SenderAll", Program::kSender, {0, 1, 2}},
                                         DescriptorCase{"BackendError", Program::kBackend, {2}},
                                         DescriptorCase{"BackendAll", Program::kBackend, {0, 1, 2}},
                                         DescriptorCase{"WindowError", Program::kWindow, {2}},
                                         DescriptorCase{"WindowAll", Program::kWindow, {0, 1, 2}}),
                         [](const testing::TestParamInfo<DescriptorCase>& info) {
                           return std::string(info.param.name);
                         });

struct ClosedInputCase {
  const char* name;
  Program program;
  const char* says;
};

class ClosedStandardInput : public testing::TestWithParam<ClosedInputCase> {};

TEST_P(ClosedStandardInput, AJobFromItIsRefusedAndNothingIsSent) {
  support::EmulatedSerialPort port(support::SerialPortKind::kUsbSerial, "ttyUSB0");
  std::vector<std::string> argv;
  support::ChildOptions options;
  options.closed = {0};
  if (GetParam().program == Program::kSender) {
    argv = {PLOTFEED_SEND, "ttyUSB0", "-"};
  } else {
    argv = {PLOTFEED_BACKEND, "1", "user", "title", "1", ""};
    options.environment.push_back({"DEVICE_URI", "plotfeed:/serial/ttyUSB0"});
  }
  const support::ChildRun run = support::RunChild(argv, options);
  ASSERT_TRUE(run.finished);
  EXPECT_NE(run.status, 0);
  if (GetParam().program == Program::kSender) {
    EXPECT_EQ(run.status, 1);
  }
  EXPECT_NE(run.err.find(GetParam().says), std::string::npos) << run.err;
  EXPECT_EQ(port.OpenCount(), 0) << "the port was opened for a job that cannot be read";
  EXPECT_TRUE(port.ReceiveAvailable().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ClosedStandardInput,
    testing::Values(ClosedInputCase{"Sender", Program::kSender,
                                    "plotfeed-send: standard input is closed: there is no job to read"},
                    ClosedInputCase{"Backend", Program::kBackend, "ERROR: No job: standard input is closed"}),
    [](const testing::TestParamInfo<ClosedInputCase>& info) { return std::string(info.param.name); });

}  // namespace
