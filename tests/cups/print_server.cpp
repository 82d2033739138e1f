// SPDX-License-Identifier: GPL-3.0-or-later
#include "print_server.h"

#include "free_port.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

// Runs a private cupsd under the temporary folder, so that tests can use the real printing
// commands apart from the system's own server. The constructor lays out the folders, writes a
// wrapper script for the backend and two configuration files, starts the server and polls it until
// it answers. Client then runs commands against the chosen port, and Log returns the end of the
// error log. A positive pid_ means there is a child to stop, which the destructor does; started_
// tells whether the server ever answered.
extern char** environ;

namespace cups_test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr const char* kCupsd = "/usr/sbin/cupsd";
constexpr const char* kCupsExec = "/usr/lib/cups/daemon/cups-exec";

void WriteFile(const fs::path& path, const std::string& text, mode_t mode) {
  std::ofstream(path) << text;
  // Sets the exact mode, whatever the umask made of it when the file was created.
  chmod(path.c_str(), mode);
}

// The folders the server writes: root's, group lp, not open to others.
void MakeServerFolder(const fs::path& path, mode_t mode) {
  fs::create_directories(path);
  chmod(path.c_str(), mode);
  if (chown(path.c_str(), 0, 7) != 0) {
  }  // group lp (7 on Debian); root may always
}

std::vector<std::string> EnvironmentWithout(const char* name) {
  std::vector<std::string> env;
  // The "=" makes the whole name count, so a variable whose name merely begins the same way is
  // kept.
  const std::string prefix = std::string(name) + "=";
  for (char** entry = environ; *entry; ++entry)
    if (std::string(*entry).rfind(prefix, 0) != 0) env.push_back(*entry);
  return env;
}

}  // namespace

// The condition is tested before the clock, so it is tried at least once even with a limit of
// zero. The limit is not checked while done() runs, so a slow condition can overrun it.
bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  const auto until = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() >= until) return false;
    std::this_thread::sleep_for(20ms);
  }
  return true;
}

// Returns the first reason found, or an empty string when the tests can run.
std::string PrintServer::WhyNotAvailable() {
  if (geteuid() != 0) return "needs root: cupsd runs the backend as root only when it runs as root itself";
  if (access(kCupsd, X_OK) != 0 || access("/usr/bin/lp", X_OK) != 0)
    return "needs Debian's cups-daemon and cups-client (tools/install-deps.sh --test)";
  if (access(kCupsExec, X_OK) != 0) return "needs cups-exec from cups-daemon";
  return {};
}

PrintServer::PrintServer(const std::vector<std::string>& systemBackends) {
  const char* tmp = std::getenv("TMPDIR");
  dir_ = std::string(tmp ? tmp : "/tmp") + "/cups";
  const fs::path dir(dir_);
  fs::create_directories(dir);
  chmod(dir.c_str(), 0755);
  for (const char* folder : {"spool", "tmp", "state", "cache", "log"}) MakeServerFolder(dir / folder, 0770);
  MakeServerFolder(dir / "root", 0755);
  // ServerBin and all in it: root's and writable by nobody else, or the
  // server runs no backend from it.
  for (const char* folder : {"bin", "bin/backend", "bin/daemon", "bin/filter"}) {
    fs::create_directories(dir / folder);
    chmod((dir / folder).c_str(), 0755);
  }
  fs::copy_file(kCupsExec, dir / "bin/daemon/cups-exec", fs::copy_options::overwrite_existing);
  chmod((dir / "bin/daemon/cups-exec").c_str(), 0755);
  WriteFile(dir / "bin/backend/plotfeed",
            "#!/bin/sh\n"
            "export LD_PRELOAD=" PLOTFEED_UMOCKDEV_PRELOAD
            "\n"
            "export ASAN_OPTIONS=verify_asan_link_order=0:detect_leaks=0\n"
            "exec " PLOTFEED_BACKEND " \"$@\"\n",
            0700);

  for (const std::string& name : systemBackends) {
    fs::copy_file("/usr/lib/cups/backend/" + name, dir / "bin/backend" / name, fs::copy_options::overwrite_existing);
    // Not executable by others: the server runs it as root, as ours.
    chmod((dir / "bin/backend" / name).c_str(), 0700);
  }

  port_ = support::FreeLoopbackPort();
  const std::string d = dir_;
  WriteFile(dir / "cups-files.conf",
            "ServerRoot " + d + "/root\nServerBin " + d + "/bin\nRequestRoot " + d + "/spool\nTempDir " + d +
                "/tmp\nStateDir " + d + "/state\nCacheDir " + d + "/cache\nAccessLog " + d +
                "/log/access_log\nErrorLog " + d + "/log/error_log\nPageLog " + d +
                "/log/page_log\nDataDir /usr/share/cups\nUser lp\nGroup lp\nSystemGroup root\n"
                "Sandboxing Relaxed\nPassEnv UMOCKDEV_DIR\n",
            0644);
  WriteFile(dir / "cupsd.conf",
            "Listen 127.0.0.1:" + std::to_string(port_) +
                "\nLogLevel debug\nWebInterface No\nBrowsing No\n"
                // A job the server sends again shows within the test.
                "JobRetryInterval 1\n"
                "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                "<Location /admin>\n  Order allow,deny\n  Allow all\n</Location>\n"
                "<Policy default>\n  <Limit All>\n    Order allow,deny\n    Allow all\n  </Limit>\n</Policy>\n",
            0644);

  // The server itself is not under the preload: only the backend needs it.
  std::vector<std::string> env = EnvironmentWithout("LD_PRELOAD");
  std::vector<char*> envp;
  for (std::string& entry : env) envp.push_back(entry.data());
  envp.push_back(nullptr);
  const std::string conf = dir_ + "/cupsd.conf", files = dir_ + "/cups-files.conf";
  const char* argv[] = {kCupsd, "-f", "-c", conf.c_str(), "-s", files.c_str(), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  const std::string out = dir_ + "/log/cupsd.out";
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  if (posix_spawn(&pid_, kCupsd, &actions, nullptr, const_cast<char**>(argv), envp.data()) != 0) pid_ = -1;
  posix_spawn_file_actions_destroy(&actions);
  if (pid_ <= 0) return;
  started_ = WaitUntil(
      [&] {
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
          pid_ = -1;
          return true;  // it ended: never started
        }
        return Client({"lpstat", "-r"}).out.find("scheduler is running") != std::string::npos;
      },
      20s);
  started_ = started_ && pid_ > 0;
}

// Asks for an orderly end first and kills only after 15 seconds. Either way waitpid collects the
// child, so no zombie is left.
PrintServer::~PrintServer() {
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  int status = 0;
  if (!WaitUntil([&] { return waitpid(pid_, &status, WNOHANG) == pid_; }, 15s)) {
    kill(pid_, SIGKILL);
    waitpid(pid_, &status, 0);
  }
}

support::ChildRun PrintServer::Client(const std::vector<std::string>& argv) const {
  support::ChildOptions options;
  options.environment = {{"CUPS_SERVER", "127.0.0.1:" + std::to_string(port_)}, {"LD_PRELOAD", ""}};
  options.limit = 30s;
  std::vector<std::string> full = argv;
  if (full.front().find('/') == std::string::npos) full.front() = "/usr/bin/" + full.front();
  if (access(full.front().c_str(), X_OK) != 0) full.front().replace(0, 9, "/usr/sbin/");  // lpadmin, cupsenable
  return support::RunChild(full, options);
}

std::string PrintServer::Log() const {
  std::ifstream in(dir_ + "/log/error_log");
  std::stringstream text;
  // If the log does not exist yet, nothing is read and the result is an empty string.
  text << in.rdbuf();
  std::string log = text.str();
  // The end is what matters.
  return log.size() > 6000 ? log.substr(log.size() - 6000) : log;
}

}  // namespace cups_test
