// SPDX-License-Identifier: GPL-3.0-or-later
// SIGTERM, SIGINT and SIGHUP (the terminal went away) as 'quit': a self-pipe that the handler writes one byte
// to per signal, read by a run-loop source like any other. The pipe and the
// source are made with the screen and kept for the whole run.
#include "AppleEvents.h"
#include "corefoundation/run_loop.h"
#include "toolbox/event_queue.h"
#include "toolbox/toolbox.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

namespace platform::toolbox {
namespace {

// The handler can reach nothing but a global: the pipe's write end.
int gSignalWriteFd = -1;

void OnSignal(int) {
  const int saved = errno;
  const char byte = 'q';
  [[maybe_unused]] ssize_t ignored = write(gSignalWriteFd, &byte, 1);
  errno = saved;
}

class SignalSource final : public cf::RunLoopSource {
 public:
  explicit SignalSource(int readFd) : read_fd_(readFd) {}

  bool KeptForTheRun() const override { return true; }
  void CollectPollFds(std::vector<pollfd>& fds) override { fds.push_back(pollfd{read_fd_, POLLIN, 0}); }

  // Signals that came together ask for one quit. It says why, so that the
  // program stops what it does instead of finishing it first.
  void Perform(std::span<const pollfd>) override {
    char bytes[16];
    bool any = false;
    while (read(read_fd_, bytes, sizeof bytes) > 0) any = true;
    if (!any) return;
    AppleEvent quit = MakeCoreAppleEvent(kAEQuitApplication, {});
    const DescType reason = kAEReallyLogOut;
    AEPutParamPtr(&quit, keyAEQuitReason, typeType, &reason, sizeof reason);
    QueueAppleEvent(quit);
  }

 private:
  int read_fd_;
};

}  // namespace

int InstallSignalSource() {
  int ends[2];
  if (pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) return -1;  // no pipe: the signals keep their default meaning
  gSignalWriteFd = ends[1];
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGINT, &action, nullptr);
  // A closed terminal must not kill the program with the devices taken.
  sigaction(SIGHUP, &action, nullptr);
  auto* source = new SignalSource(ends[0]);
  // On the main thread's run loop, whichever thread made the screen: the
  // program's event loop runs there. The run loop holds it from now on.
  cf::MainRunLoop().Add(source);
  source->Release();
  return ends[0];
}

}  // namespace platform::toolbox
