// SPDX-License-Identifier: GPL-3.0-or-later
#include "signal_watch.h"

namespace platform::screen::qt {

SignalWatch::SignalWatch(int fd, std::function<void()> end) : end_(std::move(end)) {
  if (fd < 0) return;
  notifier_ = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
  QObject::connect(notifier_.get(), &QSocketNotifier::activated, notifier_.get(), [this] {
    // Level-triggered and left unread: it would fire on every turn.
    notifier_->setEnabled(false);
    if (fired_) return;
    fired_ = true;
    end_();
  });
}

}  // namespace platform::screen::qt
