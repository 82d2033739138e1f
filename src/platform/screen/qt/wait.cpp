// Waiting in the Qt loop: input, ready descriptors and the deadline each end
// a wait. No exec() runs, so deferred deletes are flushed here.
#include "qt_screen.h"

#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <climits>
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
  std::vector<std::unique_ptr<QSocketNotifier>> notifiers;
  for (const pollfd& fd : fds) {
    if (fd.fd < 0) continue;
    if (fd.events & POLLOUT) notifiers.push_back(std::make_unique<QSocketNotifier>(fd.fd, QSocketNotifier::Write));
    if (fd.events & POLLPRI) {
      notifiers.push_back(std::make_unique<QSocketNotifier>(fd.fd, QSocketNotifier::Exception));
    }
    if ((fd.events & POLLIN) || !(fd.events & (POLLOUT | POLLPRI))) {
      notifiers.push_back(std::make_unique<QSocketNotifier>(fd.fd, QSocketNotifier::Read));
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
    // Rounded up: a timer that fires early would only make us go round again.
    const auto left = std::chrono::ceil<milliseconds>(deadline - now).count();
    timer.start(int(std::min<long long>(left, INT_MAX)));
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    if (input_.posted() || PollNow(fds)) return;
  }
}

}  // namespace platform::screen::qt
