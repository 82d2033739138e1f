#include "CancelSignals.h"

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

}  // namespace send
