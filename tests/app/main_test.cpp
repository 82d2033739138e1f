// SPDX-License-Identifier: GPL-3.0-or-later
// The real plotfeed binary on Qt's offscreen platform: a quit from the window
// system (SIGTERM) with no window open ends it with status 0.
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

extern char** environ;

namespace {

using namespace std::chrono_literals;

// Whether the process has its own SIGTERM handler yet (the screen installs
// it at start-up; before that SIGTERM would simply kill it).
bool CatchesSigterm(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("SigCgt:", 0) == 0) {
      unsigned long long mask = std::stoull(line.substr(7), nullptr, 16);
      return (mask >> (SIGTERM - 1)) & 1;
    }
  }
  return false;
}

// Waits for the child for at most `limit`; -1 when it is still running.
int WaitForExit(pid_t pid, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  int status = 0;
  while (std::chrono::steady_clock::now() < deadline) {
    if (waitpid(pid, &status, WNOHANG) == pid) return status;
    std::this_thread::sleep_for(10ms);
  }
  return -1;
}

TEST(ProgramMain, QuitWithNoWindowOpenEndsTheProgramWithStatusZero) {
  char* argv[] = {const_cast<char*>(PLOTFEED_BINARY), nullptr};
  pid_t pid = 0;
  ASSERT_EQ(posix_spawn(&pid, PLOTFEED_BINARY, nullptr, nullptr, argv, environ), 0);

  const auto deadline = std::chrono::steady_clock::now() + 20s;
  while (!CatchesSigterm(pid) && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(10ms);
  ASSERT_TRUE(CatchesSigterm(pid)) << "the program never got as far as its event loop";

  ASSERT_EQ(kill(pid, SIGTERM), 0);
  const int status = WaitForExit(pid, 20s);
  if (status == -1) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    FAIL() << "the program did not end on SIGTERM";
  }
  ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
