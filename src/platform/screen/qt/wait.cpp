// SPDX-License-Identifier: GPL-3.0-or-later
// Waiting in the Qt loop: input, ready descriptors and the deadline each end
// a wait. No exec() runs, so deferred deletes are flushed here.
#include "qt_screen.h"

#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <climits>
#include <map>
#include <poll.h>

namespace platform::screen::qt {
namespace {

// Fills revents; true when any descriptor is ready.
bool PollNow(std::span<pollfd> fds) {
  if (fds.empty()) return false;
  int ready;
  do {
    ready = poll(fds.data(), nfds_t(fds.size()), 0);
  } while (ready < 0 && errno == EINTR);
  return ready > 0;
}

// Waits for the descriptors until `deadline` (under a millisecond away).
void PollUntil(std::span<pollfd> fds, std::chrono::steady_clock::time_point deadline) {
  for (;;) {
    const auto left = deadline - std::chrono::steady_clock::now();
    if (left <= left.zero()) return;
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
    const timespec timeout{time_t(ns / 1'000'000'000), long(ns % 1'000'000'000)};
    const int ready = ppoll(fds.data(), nfds_t(fds.size()), &timeout, nullptr);
    if (ready >= 0 || errno != EINTR) return;
  }
}

}  // namespace

void QtScreen::Wait(std::span<pollfd> fds, std::chrono::steady_clock::time_point deadline) {
  using std::chrono::milliseconds;
  using std::chrono::steady_clock;
  for (pollfd& fd : fds) fd.revents = 0;
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  input_.ClearPosted();

  // Whatever the window system has queued already comes first.
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  if (input_.posted() || PollNow(fds)) return;

  // The notifiers only wake the loop; poll() then tells exactly what is ready.
  // One notifier per descriptor and kind: Qt refuses a second one.
  std::map<int, short> watched;
  for (const pollfd& fd : fds) {
    if (fd.fd >= 0) watched[fd.fd] |= fd.events;
  }
  std::vector<std::unique_ptr<QSocketNotifier>> notifiers;
  for (const auto& [fd, events] : watched) {
    if (events & POLLOUT) notifiers.push_back(std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Write));
    if (events & POLLPRI) notifiers.push_back(std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Exception));
    // Hang-ups and errors are reported to a reader as well.
    if ((events & POLLIN) || !(events & (POLLOUT | POLLPRI))) {
      notifiers.push_back(std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read));
    }
  }
  for (auto& notifier : notifiers) {
    // Level-triggered: disabled once it fired, or it would fire every turn.
    QObject::connect(notifier.get(), &QSocketNotifier::activated, notifier.get(),
                     [n = notifier.get()] { n->setEnabled(false); });
  }

  QTimer timer;
  timer.setSingleShot(true);
  timer.setTimerType(Qt::PreciseTimer);
  for (;;) {
    const auto now = steady_clock::now();
    if (now >= deadline) return;
    // Qt's timers count whole milliseconds. Rounding a tick (16.67 ms) up
    // made every wait a third of a millisecond late, which a job that writes
    // a chunk a tick pays on every chunk; so Qt sleeps the whole
    // milliseconds and the rest is a poll of the descriptors alone.
    const auto left = std::chrono::floor<milliseconds>(deadline - now).count();
    if (left < 1) {
      PollUntil(fds, deadline);
      return;
    }
    timer.start(int(std::min<long long>(left, INT_MAX)));
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    if (input_.posted() || PollNow(fds)) return;
    // A wake-up that poll() does not confirm: listen again.
    for (auto& notifier : notifiers) notifier->setEnabled(true);
  }
}

}  // namespace platform::screen::qt
