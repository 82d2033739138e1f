// SPDX-License-Identifier: GPL-3.0-or-later
// The real plotfeed binary started without a display: --version and --help
// answer and exit 0; any other start says in one line that a graphical
// session is needed and exits 1, instead of Qt aborting the process.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;

struct Outcome {
  int status = -1;  // exit status, or -1 when it did not exit by itself
  std::string out;
  std::string err;
};

// Runs the binary with exactly `arguments` and `environment`, reading both
// outputs, for at most 20 seconds.
Outcome RunPlotfeed(const std::vector<std::string>& arguments, std::vector<std::string> environment) {
  // The sanitizers' settings reach the child, so a sanitized build checks it too.
  for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"}) {
    if (const char* value = std::getenv(name)) environment.push_back(std::string(name) + "=" + value);
  }
  std::vector<char*> argv{const_cast<char*>(PLOTFEED_BINARY)};
  for (const std::string& word : arguments) argv.push_back(const_cast<char*>(word.c_str()));
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (std::string& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);

  int out[2], err[2];
  EXPECT_EQ(pipe2(out, O_CLOEXEC), 0);
  EXPECT_EQ(pipe2(err, O_CLOEXEC), 0);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_adddup2(&actions, err[1], 2);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, PLOTFEED_BINARY, &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  close(err[1]);
  Outcome outcome;
  if (spawned != 0) {
    ADD_FAILURE() << "cannot start " << PLOTFEED_BINARY;
    close(out[0]);
    close(err[0]);
    return outcome;
  }

  const auto deadline = std::chrono::steady_clock::now() + 20s;
  pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
  std::string* texts[2] = {&outcome.out, &outcome.err};
  int open_pipes = 2;
  while (open_pipes > 0 && std::chrono::steady_clock::now() < deadline) {
    if (poll(fds, 2, 100) <= 0) continue;
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      char buffer[4096];
      const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
      if (n > 0) {
        texts[i]->append(buffer, size_t(n));
      } else {
        close(fds[i].fd);
        fds[i].fd = -1;
        --open_pipes;
      }
    }
  }
  for (const pollfd& fd : fds) {
    if (fd.fd >= 0) close(fd.fd);
  }
  int status = 0;
  if (open_pipes > 0) kill(pid, SIGKILL);
  waitpid(pid, &status, 0);
  if (open_pipes == 0 && WIFEXITED(status)) outcome.status = WEXITSTATUS(status);
  return outcome;
}

const std::string kNeedsSession = "plotfeed: Plotfeed needs a graphical session (no X11 or Wayland display is set).\n";
const std::string kVersion = std::string("Plotfeed ") + PLOTFEED_VERSION + "\n";

TEST(NoDisplay, InfoOptionsAnswerAndOtherStartsSayWhatIsMissing) {
  struct Case {
    std::vector<std::string> arguments;
    std::vector<std::string> environment;
    int status;
    std::string out;  // exact, or the start of it when it ends in "..."
    std::string err;
  };
  const std::vector<std::string> bare = {"PATH=/usr/bin:/bin", "HOME=/nonexistent"};
  auto with = [&](std::vector<std::string> more) {
    more.insert(more.begin(), bare.begin(), bare.end());
    return more;
  };
  const Case cases[] = {
      {{"--version"}, bare, 0, kVersion, ""},
      {{"--help"}, bare, 0, "Usage: plotfeed [--help | --version]\n...", ""},
      {{"-h"}, bare, 0, "Usage: plotfeed [--help | --version]\n...", ""},
      // The first of the two is answered.
      {{"--version", "--help"}, bare, 0, kVersion, ""},
      // A display that does not exist is never reached for either.
      {{"--version"}, with({"DISPLAY=:987", "QT_QPA_PLATFORM=xcb"}), 0, kVersion, ""},
      // After "--" the words are files, not options.
      {{"--", "--version"}, bare, 1, "", kNeedsSession},
      {{}, bare, 1, "", kNeedsSession},
      {{"job.plt"}, bare, 1, "", kNeedsSession},
      {{}, with({"QT_QPA_PLATFORM=xcb", "WAYLAND_DISPLAY=wayland-0"}), 1, "", kNeedsSession},
      {{"-platform", "wayland"}, with({"DISPLAY=:0"}), 1, "", kNeedsSession},
      {{}, with({"DISPLAY="}), 1, "", kNeedsSession},
  };
  for (const Case& c : cases) {
    std::string label = "plotfeed";
    for (const std::string& word : c.arguments) label += " " + word;
    for (const std::string& entry : c.environment) label += " [" + entry + "]";
    const Outcome outcome = RunPlotfeed(c.arguments, c.environment);
    EXPECT_EQ(outcome.status, c.status) << label << "\nstderr: " << outcome.err;
    if (c.out.size() > 3 && c.out.ends_with("...")) {
      EXPECT_TRUE(outcome.out.starts_with(c.out.substr(0, c.out.size() - 3))) << label << "\nstdout: " << outcome.out;
    } else {
      EXPECT_EQ(outcome.out, c.out) << label;
    }
    EXPECT_EQ(outcome.err, c.err) << label;
  }
}

}  // namespace
