/*
 * Turns a termination signal into a quit event raised from the Qt loop. The handler only writes a
 * byte to a non-blocking pipe, which it finds through a global. The notifier on the read end then
 * runs Drain, which empties the pipe and posts one event however many bytes were waiting.
 */
#include "quit_signals.h"

#include <QSocketNotifier>

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace platform::screen::qt {
namespace {

// A signal handler can reach only globals; this one is the pipe's write end.
std::atomic<int> signal_pipe{-1};

extern "C" void OnQuitSignal(int) {
  // write() may change errno, and the interrupted code may be about to read its own.
  const int saved = errno;
  const int fd = signal_pipe.load();
  if (fd >= 0) {
    const char byte = 'q';
    [[maybe_unused]] const ssize_t ignored = write(fd, &byte, 1);
  }
  errno = saved;
}

}  // namespace

QuitSignals::QuitSignals(InputChannel& input) : input_(input) {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) return;
  read_fd_ = fds[0];
  write_fd_ = fds[1];
  signal_pipe.store(write_fd_);
  notifier_ = new QSocketNotifier(read_fd_, QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, &QuitSignals::Drain);

  struct sigaction action {};
  action.sa_handler = OnQuitSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGTERM, &action, &old_term_);
  sigaction(SIGINT, &action, &old_int_);
}

QuitSignals::~QuitSignals() {
  if (read_fd_ < 0) return;
  // The old handlers come back before the pipe closes, so a later signal cannot write to a closed
  // descriptor.
  sigaction(SIGTERM, &old_term_, nullptr);
  sigaction(SIGINT, &old_int_, nullptr);
  signal_pipe.store(-1);
  delete notifier_;
  close(read_fd_);
  close(write_fd_);
}

void QuitSignals::Drain() {
  char buffer[64];
  bool any = false;
  while (read(read_fd_, buffer, sizeof buffer) > 0) any = true;
  if (any) input_.PostAppleEvent(kQuitEvent);
}

}  // namespace platform::screen::qt
