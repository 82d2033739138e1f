// SPDX-License-Identifier: GPL-3.0-or-later
#include "CancelSignals.h"

#include "Events.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>

namespace send {
namespace {

volatile sig_atomic_t sCancelSignal = 0;
int sWake[2] = {-1, -1};  // read end, write end (never blocks)

void NoteSignal(int signalNumber) {
  if (sCancelSignal == 0) sCancelSignal = signalNumber;
  const int saved = errno;
  const char byte = 1;
  [[maybe_unused]] const ssize_t ignored = write(sWake[1], &byte, 1);
  errno = saved;
}

}  // namespace

void InstallCancelSignals() {
  if (sWake[0] < 0 && pipe2(sWake, O_CLOEXEC | O_NONBLOCK) != 0) sWake[0] = sWake[1] = -1;
  struct sigaction action {};
  action.sa_handler = NoteSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: a waiting call returns EINTR
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
  // A hang-up (the terminal closed) ends the job as SIGTERM does, so the
  // device is given back; under nohup it stays ignored.
  struct sigaction hangUp {};
  if (sigaction(SIGHUP, nullptr, &hangUp) == 0 && hangUp.sa_handler != SIG_IGN) sigaction(SIGHUP, &action, nullptr);
}

int CancelSignal() { return sCancelSignal; }

int CancelWakeDescriptor() { return sWake[0]; }

void WaitUnlessCancelled(std::chrono::milliseconds wait) {
  using Clock = std::chrono::steady_clock;
  const auto until = Clock::now() + wait;
  // poll() returns early on a signal; one that comes just before it is
  // seen within a slice.
  while (!CancelRequested() && Clock::now() < until) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - Clock::now());
    poll(nullptr, 0, int(std::min<long long>(left.count(), 100)));
  }
}

void DelayUnlessCancelled(UInt32 numTicks, UInt32* finalTicks) {
  WaitUnlessCancelled(std::chrono::milliseconds((std::uint64_t(numTicks) * 1000 + 59) / 60));
  if (finalTicks) *finalTicks = TickCount();
}

const USBOpenBehaviour kUSBOpenUntilCancelled = {&DelayUnlessCancelled, [] { return Boolean(CancelRequested()); }};

}  // namespace send
