// SPDX-License-Identifier: GPL-3.0-or-later
// plotfeed-demo: runs Plotfeed against simulated cutters and a simulated
// serial port, and saves what each of them received when Plotfeed ends.
//
// The devices live in this process (umockdev's testbed and the handlers of
// the emulated cutters); Plotfeed runs as a child under umockdev's preload
// library with the same UMOCKDEV_DIR, so it sees them in sysfs and /dev like
// real ones, and its USB requests reach the handlers here over umockdev's
// socket.
#include "child_process.h"
#include "options.h"
#include "output_folder.h"
#include "settings_folder.h"
#include "simulated_devices.h"
#include "testbed.h"

#include <poll.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kBadDevices = 1;
constexpr int kBadCommandLine = 2;
constexpr int kCannotStart = 127;

// umockdev's testbed folder goes into TMPDIR and is not removed by the
// testbed: give it a private TMPDIR that the launcher removes at the end,
// and hand the program the caller's TMPDIR unchanged.
class PrivateTestbedFolder {
 public:
  PrivateTestbedFolder() {
    if (const char* tmp = std::getenv("TMPDIR")) old_ = tmp;
    std::error_code error;
    std::string pattern = (old_ ? fs::path(*old_) : fs::temp_directory_path(error)) / "plotfeed-demo-XXXXXX";
    if (mkdtemp(pattern.data())) {
      dir_ = pattern;
      setenv("TMPDIR", dir_.c_str(), 1);
    }
  }
  // Call once the testbed exists.
  void RestoreTmpdir() {
    if (old_) {
      setenv("TMPDIR", old_->c_str(), 1);
    } else {
      unsetenv("TMPDIR");
    }
  }
  ~PrivateTestbedFolder() {
    std::error_code ignored;
    if (!dir_.empty()) fs::remove_all(dir_, ignored);
  }
  PrivateTestbedFolder(const PrivateTestbedFolder&) = delete;
  PrivateTestbedFolder& operator=(const PrivateTestbedFolder&) = delete;

 private:
  std::optional<std::string> old_;
  std::string dir_;
};

// SIGINT and SIGTERM as readable events: the launcher passes them on to the
// program and keeps serving the devices until the program has ended.
int BlockQuitSignals() {
  sigset_t quit;
  sigemptyset(&quit);
  sigaddset(&quit, SIGINT);
  sigaddset(&quit, SIGTERM);
  sigprocmask(SIG_BLOCK, &quit, nullptr);
  return signalfd(-1, &quit, SFD_CLOEXEC | SFD_NONBLOCK);
}

// Serves the serial port and passes signals on until the program ends.
// Returns its status.
int RunUntilEnd(demo::ChildProcess& child, demo::SimulatedDevices& devices, int signals) {
  bool serial_hung_up = false;
  for (;;) {
    pollfd fds[3] = {{child.pidfd(), POLLIN, 0}, {signals, POLLIN, 0}, {devices.serial_fd(), POLLIN, 0}};
    // With the serial port closed, its master reports a hang-up without end:
    // look at it again after a short while instead of spinning on it.
    const nfds_t count = serial_hung_up ? 2 : 3;
    const int ready = poll(fds, count, serial_hung_up ? 20 : -1);
    if (ready < 0 && errno != EINTR) break;
    serial_hung_up = false;
    if (count == 3 && fds[2].revents) {
      if (fds[2].revents & POLLIN) {
        devices.DrainSerial();
      } else {
        serial_hung_up = true;
      }
    }
    if (fds[1].revents & POLLIN) {
      signalfd_siginfo info{};
      while (read(signals, &info, sizeof info) == sizeof info) child.Signal(static_cast<int>(info.ssi_signo));
    }
    if (fds[0].revents & POLLIN) break;
  }
  const int status = child.Wait();
  devices.DrainSerial();  // what the program wrote just before it ended
  return status;
}

fs::path DefaultProgram(const char* argv0) {
  std::error_code error;
  fs::path self = fs::read_symlink("/proc/self/exe", error);
  if (error) self = argv0;
  return self.parent_path() / "plotfeed";
}

}  // namespace

int main(int argc, char** argv) {
  const char* self = argc > 0 ? argv[0] : "plotfeed-demo";
  const demo::ParseResult parsed = demo::ParseOptions(argc, argv);
  if (!parsed.options) {
    std::cerr << self << ": " << parsed.error << "\nTry '" << self << " --help'.\n";
    return kBadCommandLine;
  }
  demo::Options options = *parsed.options;
  if (options.help) {
    std::cout << demo::Usage(self);
    return 0;
  }

  if (!demo::UnderPreload()) {
    const std::string failed = demo::RerunUnderPreload(PLOTFEED_DEMO_PRELOAD, argv);  // returns only on failure
    std::cerr << self << ": " << failed << "\n";
    return kBadDevices;
  }

  const demo::SettingsFolder settings(options.settings);
  if (!settings.error().empty()) {
    std::cerr << self << ": " << settings.error() << "\n";
    return kBadDevices;
  }
  std::error_code error;
  const fs::path folder = options.output.empty() ? demo::DefaultFolder(fs::current_path(error), std::time(nullptr))
                                                 : fs::absolute(options.output, error);
  if (const std::string failed = demo::MakeFolder(folder); !failed.empty()) {
    std::cerr << self << ": cannot make the output folder " << failed << "\n";
    return kBadDevices;
  }
  if (options.command.empty()) options.command.push_back(DefaultProgram(self).string());

  const int signals = BlockQuitSignals();
  std::signal(SIGPIPE, SIG_IGN);  // the program gets it back at its default
  PrivateTestbedFolder testbed_folder;
  support::Testbed();
  testbed_folder.RestoreTmpdir();
  if (!support::InMockEnvironment()) {
    std::cerr << self << ": umockdev's preload library is not active; cannot simulate devices\n";
    return kBadDevices;
  }

  int status = kCannotStart;
  {
    demo::SimulatedDevices devices;
    std::cout << "Simulated devices:\n";
    for (const std::string& line : devices.Describe()) std::cout << "  " << line << "\n";
    std::cout << "Starting " << options.command.front() << std::endl;

    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") && !std::getenv("QT_QPA_PLATFORM")) {
      std::cerr << self << ": no display is set (DISPLAY, WAYLAND_DISPLAY, QT_QPA_PLATFORM); Plotfeed needs one, "
                << "for example from xvfb-run\n";
    }
    demo::ChildProcess child(options.command);
    if (!child.running()) {
      std::cerr << self << ": cannot start " << child.error() << "\n";
    } else {
      status = RunUntilEnd(child, devices, signals);
      if (status != 0) std::cerr << self << ": " << options.command.front() << " ended with status " << status << "\n";
    }

    // Saved before anything is printed: a closed terminal or pipe must not
    // cost what the devices received.
    const auto all = devices.AllReceived();
    std::vector<std::string> failures;
    for (const auto& received : all) failures.push_back(demo::SaveFile(folder, received.file_name, received.bytes));
    std::cout << "Saved what the simulated devices received in " << folder.string() << ":\n";
    bool saved = true;
    for (size_t i = 0; i < all.size(); ++i) {
      const auto& received = all[i];
      std::printf("  %-11s %8zu bytes  (%s)%s\n", received.file_name.c_str(), received.bytes.size(),
                  received.device.c_str(), failures[i].empty() ? "" : "  NOT SAVED");
      if (!failures[i].empty()) {
        std::cerr << self << ": cannot save " << failures[i] << "\n";
        saved = false;
      }
    }
    std::fflush(stdout);
    if (!saved && status == 0) status = kBadDevices;
  }
  return status;
}
