// SPDX-License-Identifier: GPL-3.0-or-later
#include "CancelSignals.h"

#include "Events.h"

#include <poll.h>

#include <algorithm>
#include <chrono>
#include <csignal>

namespace send {
namespace {

volatile sig_atomic_t sCancelSignal = 0;

void NoteSignal(int signalNumber) {
  if (sCancelSignal == 0) sCancelSignal = signalNumber;
}

}  // namespace

void InstallCancelSignals() {
  struct sigaction action {};
  action.sa_handler = NoteSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: a waiting call returns EINTR
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

int CancelSignal() { return sCancelSignal; }

void DelayUnlessCancelled(UInt32 numTicks, UInt32* finalTicks) {
  using namespace std::chrono;
  const auto until = steady_clock::now() + duration_cast<steady_clock::duration>(duration<double>(numTicks / 60.0));
  // poll() returns early on a signal; the loop then sees the cancel.
  while (!CancelRequested() && steady_clock::now() < until)
    poll(nullptr, 0, int(std::max<long long>(1, duration_cast<milliseconds>(until - steady_clock::now()).count())));
  if (finalTicks) *finalTicks = TickCount();
}

}  // namespace send
