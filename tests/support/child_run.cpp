// SPDX-License-Identifier: GPL-3.0-or-later
#include "child_run.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <chrono>
#include <cstring>
#include <thread>

extern char** environ;

namespace support {
namespace {

using Clock = std::chrono::steady_clock;

// Inherited entries that options.environment names are dropped before the given pairs are
// appended, so no old value stays beside its replacement. With PATH=/bin inherited and {PATH, /x}
// given, only PATH=/x remains.
std::vector<std::string> ChildEnvironment(const ChildOptions& options) {
  std::vector<std::string> env;
  for (char** entry = environ; *entry; ++entry) {
    const std::string text = *entry;
    const std::string name = text.substr(0, text.find('='));
    bool replaced = false;
    for (const auto& [key, value] : options.environment) replaced = replaced || key == name;
    if (!replaced) env.push_back(text);
  }
  for (const auto& [key, value] : options.environment) env.push_back(key + "=" + value);
  return env;
}

// Reads what is there; false once the other end has gone for good.
bool ReadInto(int fd, std::string& text) {
  char buffer[4096];
  const ssize_t n = read(fd, buffer, sizeof buffer);
  if (n > 0) {
    text.append(buffer, size_t(n));
    return true;
  }
  // Zero bytes means end of file and gives false. EAGAIN and EINTR only mean that nothing came
  // this time; other errors, such as a pty's EIO, count as closed.
  return n < 0 && (errno == EAGAIN || errno == EINTR);
}

}  // namespace

ChildRun RunChild(const std::vector<std::string>& args, const ChildOptions& options) {
  ChildRun run;
  // A child that ends before it has read its input must not end the test.
  signal(SIGPIPE, SIG_IGN);
  int outPipe[2], errPipe[2] = {-1, -1}, inPipe[2] = {-1, -1};
  if (pipe2(outPipe, O_CLOEXEC) != 0) return run;
  int errTerminalSlave = -1;
  if (options.stderrIsTerminal) {
    if (openpty(&errPipe[0], &errTerminalSlave, nullptr, nullptr, nullptr) != 0) return run;
    fcntl(errPipe[0], F_SETFD, FD_CLOEXEC);
    fcntl(errTerminalSlave, F_SETFD, FD_CLOEXEC);
    errPipe[1] = errTerminalSlave;
  } else if (pipe2(errPipe, O_CLOEXEC) != 0) {
    return run;
  }
  if (options.input && pipe2(inPipe, O_CLOEXEC) != 0) return run;

  std::vector<std::string> full = args;
  std::vector<char*> argv;
  for (std::string& arg : full) argv.push_back(arg.data());
  argv.push_back(nullptr);
  std::vector<std::string> env = ChildEnvironment(options);
  std::vector<char*> envp;
  for (std::string& entry : env) envp.push_back(entry.data());
  envp.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, outPipe[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, errPipe[1], STDERR_FILENO);
  if (options.input)
    posix_spawn_file_actions_adddup2(&actions, inPipe[0], STDIN_FILENO);
  else
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  for (const int fd : options.closed) posix_spawn_file_actions_addclose(&actions, fd);
  // The child starts with every signal at its default and unblocked, as
  // from a shell, whatever the test process did with them.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t none, all;
  sigemptyset(&none);
  sigfillset(&all);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &all);
  posix_spawnattr_setpgroup(&attributes, 0);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);
  pid_t pid = -1;
  const int failed = posix_spawn(&pid, argv[0], &actions, &attributes, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  close(outPipe[1]);
  close(errPipe[1]);
  if (options.input) close(inPipe[0]);
  if (failed != 0) {
    close(outPipe[0]);
    close(errPipe[0]);
    if (options.input) close(inPipe[1]);
    run.err = std::string("cannot start ") + args.front() + ": " + std::strerror(failed);
    return run;
  }

  std::string input = options.input.value_or("");
  size_t written = 0;
  if (options.input) {
    fcntl(inPipe[1], F_SETFL, O_NONBLOCK);
    if (input.empty()) {
      close(inPipe[1]);
      inPipe[1] = -1;
    }
  }
  fcntl(outPipe[0], F_SETFL, O_NONBLOCK);
  fcntl(errPipe[0], F_SETFL, O_NONBLOCK);

  const auto deadline = Clock::now() + options.limit;
  bool outOpen = true, errOpen = true, exited = false;
  int status = 0;
  while (!exited || outOpen || errOpen) {
    pollfd fds[3] = {
        {outOpen ? outPipe[0] : -1, POLLIN, 0}, {errOpen ? errPipe[0] : -1, POLLIN, 0}, {inPipe[1], POLLOUT, 0}};
    poll(fds, 3, 5);
    if (fds[0].revents) outOpen = ReadInto(outPipe[0], run.out);
    if (fds[1].revents) errOpen = ReadInto(errPipe[0], run.err);
    if (inPipe[1] >= 0 && fds[2].revents) {
      const ssize_t n = write(inPipe[1], input.data() + written, input.size() - written);
      if (n > 0) written += size_t(n);
      if (n < 0 && errno != EAGAIN && errno != EINTR) written = input.size();
      if (written == input.size()) {
        close(inPipe[1]);
        inPipe[1] = -1;
      }
    }
    if (!exited && waitpid(pid, &status, WNOHANG) == pid) {
      exited = true;
      // A pty reports EIO, not end of file, once the child has gone: what
      // it wrote has been read by now or is read below.
      if (options.stderrIsTerminal) {
        char buffer[4096];
        ssize_t n;
        while ((n = read(errPipe[0], buffer, sizeof buffer)) > 0) run.err.append(buffer, size_t(n));
        errOpen = false;
      }
    }
    if (!exited && options.onTurn) options.onTurn(pid);
    if (Clock::now() >= deadline) {
      kill(-pid, SIGKILL);
      if (!exited) waitpid(pid, &status, 0);
      exited = true;
      run.finished = false;
      close(outPipe[0]);
      close(errPipe[0]);
      if (inPipe[1] >= 0) close(inPipe[1]);
      run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      return run;
    }
  }
  close(outPipe[0]);
  close(errPipe[0]);
  if (inPipe[1] >= 0) close(inPipe[1]);
  run.finished = true;
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return run;
}

std::optional<int> WaitForChild(pid_t child, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  int status = 0;
  // Zero means the child is still running.
  while (waitpid(child, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() >= deadline) {
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
      return std::nullopt;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  // This is the raw wait status, to be taken apart with WIFEXITED and the like, unlike the decoded
  // ChildRun::status.
  return status;
}

}  // namespace support
