// SPDX-License-Identifier: GPL-3.0-or-later
#include "printer_app.h"

#include "free_port.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <poll.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>

extern char** environ;

namespace printer_test {
namespace {

std::string ReadAll(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

std::string TempDir() { return std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp"; }

}  // namespace

std::string StateWithSerialPort(const std::string& name, const std::string& tty, const std::string& baud) {
  const std::string state = TempDir() + "/state";
  const support::ChildRun added =
      support::RunChild({PLOTFEED_PRINTER, "add", name, tty, "--baud", baud, "--state", state});
  if (added.status != 0) {
    ADD_FAILURE() << added.out << added.err;
    return {};
  }
  return state;
}

PrinterApp::PrinterApp(std::vector<std::string> args, std::string stateDir)
    : stateDir_(stateDir.empty() ? TempDir() + "/printer-state" : std::move(stateDir)) {
  port_ = support::FreeLoopbackPort();
  static int runs = 0;
  ++runs;
  outFile_ = TempDir() + "/printer-" + std::to_string(runs) + ".out";
  errFile_ = TempDir() + "/printer-" + std::to_string(runs) + ".err";
  std::vector<std::string> argv = {PLOTFEED_PRINTER, "--port", std::to_string(port_), "--state", stateDir_,
                                   "--rescan",       "1"};
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<char*> argp;
  for (std::string& arg : argv) argp.push_back(arg.data());
  argp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outFile_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errFile_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // The same environment: UMOCKDEV_DIR and the preload reach the program;
  // in the sanitizer build, with what PAPPL leaks itself left out.
  std::vector<std::string> env;
  for (char** entry = environ; *entry; ++entry)
    if (std::string(*entry).rfind("LSAN_OPTIONS=", 0) != 0) env.push_back(*entry);
  env.push_back("LSAN_OPTIONS=suppressions=" PRINTER_TEST_IPP_DIR "/../lsan.supp");
  std::vector<char*> envp;
  for (std::string& entry : env) envp.push_back(entry.data());
  envp.push_back(nullptr);
  if (posix_spawn(&pid_, argp[0], &actions, nullptr, argp.data(), envp.data()) != 0) pid_ = -1;
  posix_spawn_file_actions_destroy(&actions);
}

PrinterApp::~PrinterApp() { Stop(); }

std::optional<int> PrinterApp::Stop() {
  if (pid_ < 0) return std::nullopt;
  kill(pid_, SIGTERM);
  const auto status = support::WaitForChild(pid_, 20s);
  pid_ = -1;
  return status;
}

std::string PrinterApp::Out() { return ReadAll(outFile_); }
std::string PrinterApp::Log() const { return ReadAll(errFile_); }

std::map<std::string, std::string> PrinterApp::Printers() {
  std::map<std::string, std::string> printers;
  std::istringstream lines(Out());
  std::string line;
  while (std::getline(lines, line)) {
    if (line.rfind("printer ", 0) != 0) continue;
    const size_t uri = line.rfind(" ipp://");
    if (uri == std::string::npos) continue;
    printers[line.substr(8, uri - 8)] = line.substr(uri + 1);
  }
  return printers;
}

std::string PrinterApp::WaitForPrinter(const std::string& name, std::chrono::milliseconds limit) {
  std::string uri;
  WaitUntil(
      [&] {
        const auto printers = Printers();
        const auto found = printers.find(name);
        if (found != printers.end()) uri = found->second;
        return !uri.empty();
      },
      limit);
  return uri;
}

support::ChildRun Ipptool(const std::vector<std::string>& args) {
  std::vector<std::string> argv = {"/usr/bin/ipptool"};
  argv.insert(argv.end(), args.begin(), args.end());
  support::ChildOptions options;
  options.environment = {{"LD_PRELOAD", ""}};
  options.limit = 60s;
  return support::RunChild(argv, options);
}

std::string IppValue(const std::string& output, const std::string& name) {
  std::smatch match;
  const std::regex line("(^|\\n)\\s*" + name + " \\([^)]*\\) = ([^\\n]*)");
  return std::regex_search(output, match, line) ? match[2].str() : std::string();
}

std::string IppFile(const std::string& name) { return std::string(PRINTER_TEST_IPP_DIR) + "/" + name; }

bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  const auto until = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() >= until) return false;
    std::this_thread::sleep_for(20ms);
  }
  return true;
}

std::string WriteFile(const std::string& name, const std::string& bytes) {
  const std::string path = TempDir() + "/" + name;
  std::ofstream(path, std::ios::binary) << bytes;
  return path;
}

SocketCutter::SocketCutter() {
  listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
  listen(listener_, 4);
  getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
  port_ = ntohs(address.sin_port);
  if (pipe2(stop_, O_CLOEXEC) != 0) stop_[0] = stop_[1] = -1;
  thread_ = std::thread([this] { Serve(); });
}

SocketCutter::~SocketCutter() {
  if (stop_[1] >= 0 && write(stop_[1], "x", 1) != 1) {
  }
  thread_.join();
  close(listener_);
  close(stop_[0]);
  close(stop_[1]);
}

void SocketCutter::Serve() {
  int connection = -1;
  std::vector<char> buffer(256 * 1024);
  for (;;) {
    pollfd fds[2] = {{stop_[0], POLLIN, 0}, {connection >= 0 ? connection : listener_, POLLIN, 0}};
    if (poll(fds, 2, 1000) < 0) continue;
    if (fds[0].revents) break;
    if (!fds[1].revents) continue;
    if (connection < 0) {
      connection = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      std::lock_guard lock(mutex_);
      ++connections_;
      closed_ = false;
      continue;
    }
    const ssize_t got = read(connection, buffer.data(), buffer.size());
    std::lock_guard lock(mutex_);
    if (got > 0) {
      bytes_.append(buffer.data(), size_t(got));
    } else {
      close(connection);
      connection = -1;
      closed_ = true;
    }
  }
  if (connection >= 0) close(connection);
}

std::string SocketCutter::Bytes() const {
  std::lock_guard lock(mutex_);
  return bytes_;
}

int SocketCutter::Connections() const {
  std::lock_guard lock(mutex_);
  return connections_;
}

bool SocketCutter::Closed() const {
  std::lock_guard lock(mutex_);
  return closed_;
}

}  // namespace printer_test
