// SPDX-License-Identifier: GPL-3.0-or-later
// The X server (or the Wayland compositor) goes away while the program on the
// Qt screen sends a job: the program ends with a failure status, and before
// it does it gives the port or cutter back as a cancel would (the serial
// line's settings restored; the held write taken back, the interface
// released and usblp given the cutter again). A real Xvfb, or a headless sway
// when not run as root, killed under the real program in a child process.
#include "child_run.h"
#include "emulated_serial.h"
#include "emulated_usb.h"
#include "testbed.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

extern char** environ;

namespace {

using namespace std::chrono_literals;

// An Xvfb of its own on a free display, started without umockdev's preload.
// A display server this test started, ended (SIGTERM, then a bounded wait)
// when the test is done with it or takes it away.
class DisplayServer {
 public:
  ~DisplayServer() { Stop(); }
  void Stop() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    support::WaitForChild(pid_, 10s);
    pid_ = -1;
  }

 protected:
  DisplayServer() = default;
  pid_t pid_ = -1;
};

class XServer : public DisplayServer {
 public:
  XServer() {
    int ends[2];
    if (pipe(ends) != 0) return;
    std::vector<std::string> env;
    for (char** entry = environ; *entry != nullptr; ++entry)
      if (std::string(*entry).rfind("LD_PRELOAD=", 0) != 0) env.emplace_back(*entry);
    std::vector<char*> envp;
    for (auto& entry : env) envp.push_back(entry.data());
    envp.push_back(nullptr);
    const std::string fd = std::to_string(ends[1]);
    std::vector<std::string> args = {"Xvfb", "-displayfd", fd, "-nolisten", "tcp", "-screen", "0", "800x600x24"};
    std::vector<char*> argv;
    for (auto& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, ends[0]);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    if (posix_spawnp(&pid_, "Xvfb", &actions, nullptr, argv.data(), envp.data()) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(ends[1]);
    // Xvfb writes the display's number once it takes connections.
    std::string number;
    char c;
    while (pid_ > 0 && read(ends[0], &c, 1) == 1 && c != '\n') number += c;
    close(ends[0]);
    if (!number.empty()) display_ = ":" + number;
  }
  const std::string& display() const { return display_; }

 private:
  std::string display_;
};

// A headless sway with its own runtime folder, when this process may run one
// (sway refuses to run as root).
class Compositor : public DisplayServer {
 public:
  explicit Compositor(const std::string& folder) : runtime_(folder + "/sway-runtime") {
    std::filesystem::create_directories(runtime_);
    std::filesystem::permissions(runtime_, std::filesystem::perms::owner_all);
    const std::string config = folder + "/sway.conf";
    std::ofstream(config) << "output HEADLESS-1 resolution 800x600\n";
    std::vector<std::string> env = {"XDG_RUNTIME_DIR=" + runtime_, "WLR_BACKENDS=headless", "WLR_RENDERER=pixman",
                                    "WLR_LIBINPUT_NO_DEVICES=1"};
    for (char** entry = environ; *entry != nullptr; ++entry) {
      const std::string e(*entry);
      if (e.rfind("LD_PRELOAD=", 0) != 0 && e.rfind("XDG_RUNTIME_DIR=", 0) != 0 && e.rfind("WAYLAND_DISPLAY=", 0) != 0)
        env.push_back(e);
    }
    std::vector<char*> envp;
    for (auto& entry : env) envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::vector<std::string> args = {"sway", "-c", config};
    std::vector<char*> argv;
    for (auto& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    if (posix_spawnp(&pid_, "sway", &actions, nullptr, argv.data(), envp.data()) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    // Its socket appears once it takes clients.
    for (int i = 0; pid_ > 0 && socket_.empty() && i < 200; ++i) {
      for (const auto& entry : std::filesystem::directory_iterator(runtime_))
        if (entry.is_socket() && entry.path().filename().string().rfind("wayland-", 0) == 0)
          socket_ = entry.path().filename().string();
      if (socket_.empty()) usleep(20000);
    }
  }
  const std::string& socket() const { return socket_; }
  const std::string& runtime() const { return runtime_; }

 private:
  std::string runtime_;
  std::string socket_;
};

bool Have(const char* program) {
  for (const char* dir : {"/usr/bin", "/usr/local/bin", "/bin"})
    if (access((std::string(dir) + "/" + program).c_str(), X_OK) == 0) return true;
  return false;
}

struct LostCase {
  const char* name;
  bool serial;
  bool wayland;  // else X11
};
void PrintTo(const LostCase& c, std::ostream* os) { *os << c.name; }

class DisplayLost : public testing::TestWithParam<LostCase> {};

TEST_P(DisplayLost, TheDeviceIsGivenBackBeforeTheProgramEnds) {
  const LostCase& c = GetParam();
  if (!c.wayland && !Have("Xvfb")) GTEST_SKIP() << "needs Xvfb (Debian package xvfb)";
  if (c.wayland && !Have("sway")) GTEST_SKIP() << "needs sway (Debian package sway)";
  if (c.wayland && geteuid() == 0) GTEST_SKIP() << "sway does not run as root: run this as an ordinary user";
  support::EmulatedUsb usb;
  support::EmulatedCutter& cutter = usb.Add(support::RolandCutter());
  cutter.BindKernelDriver("usblp");
  cutter.HoldEveryWrite(true);
  support::EmulatedSerialPort port(support::SerialPortKind::kUsbSerial, "ttyUSB0", "/dev/plotfeed-ttyUSB0");
  termios before{};
  ASSERT_EQ(tcgetattr(port.master(), &before), 0);
  // The job asks for RTS/CTS; the line starts without it.
  ASSERT_EQ(before.c_cflag & CRTSCTS, 0u);

  const char* tmp = std::getenv("TMPDIR");
  const std::string folder = tmp != nullptr ? tmp : "/tmp";
  const std::string path = folder + "/job.plt";
  std::ofstream(path, std::ios::binary) << std::string(200000, 'x');
  const std::string runtime = folder + "/runtime";
  std::filesystem::create_directories(runtime);
  std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);

  std::optional<XServer> server;
  std::optional<Compositor> compositor;
  support::ChildOptions options;
  if (c.wayland) {
    compositor.emplace(folder);
    ASSERT_FALSE(compositor->socket().empty()) << "sway did not start";
    options.environment = {{"WAYLAND_DISPLAY", compositor->socket()},
                           {"QT_QPA_PLATFORM", "wayland"},
                           {"DISPLAY", ""},
                           {"XDG_RUNTIME_DIR", compositor->runtime()}};
  } else {
    server.emplace();
    ASSERT_FALSE(server->display().empty()) << "Xvfb did not start";
    options.environment = {{"DISPLAY", server->display()},
                           {"QT_QPA_PLATFORM", "xcb"},
                           {"WAYLAND_DISPLAY", ""},
                           {"XDG_RUNTIME_DIR", runtime}};
  }

  bool lost = false;
  auto started = std::chrono::steady_clock::time_point{};
  options.limit = 60s;
  options.onTurn = [&](pid_t) {
    if (lost) return;
    bool underWay = false;
    if (c.serial) {
      termios now{};
      underWay = tcgetattr(port.master(), &now) == 0 && (now.c_cflag & CRTSCTS) != 0;
    } else {
      underWay = cutter.InFlight() == 1;
    }
    if (!underWay) return;
    // A moment of the job under way (the line full, the write held).
    if (started == std::chrono::steady_clock::time_point{}) started = std::chrono::steady_clock::now();
    if (std::chrono::steady_clock::now() - started < 300ms) return;
    lost = true;
    if (server) server->Stop();
    if (compositor) compositor->Stop();
  };
  const support::ChildRun run = support::RunChild({DISPLAY_LOST_CHILD, c.serial ? "serial" : "usb", path}, options);

  ASSERT_TRUE(run.finished);
  ASSERT_TRUE(lost) << "the job never got under way: " << run.out << run.err;
  EXPECT_EQ(run.status, 1) << run.out << run.err;
  if (c.serial) {
    termios after{};
    ASSERT_EQ(tcgetattr(port.master(), &after), 0);
    EXPECT_EQ(after.c_cflag, before.c_cflag) << "the line kept the job's settings";
    EXPECT_EQ(after.c_iflag, before.c_iflag);
    EXPECT_EQ(cfgetospeed(&after), cfgetospeed(&before));
  } else {
    EXPECT_EQ(cutter.InFlight(), 0);
    EXPECT_GE(cutter.DiscardedTransfers(), 1) << "the held write was not taken back";
    EXPECT_FALSE(cutter.Claimed()) << "the interface was left claimed";
    EXPECT_TRUE(cutter.KernelDriverBound()) << "usblp was not given the cutter back";
  }
}

INSTANTIATE_TEST_SUITE_P(Jobs, DisplayLost,
                         testing::Values(LostCase{"UsbX11", false, false}, LostCase{"SerialX11", true, false},
                                         LostCase{"UsbWayland", false, true}, LostCase{"SerialWayland", true, true}),
                         [](const testing::TestParamInfo<LostCase>& info) { return std::string(info.param.name); });

}  // namespace
