// SPDX-License-Identifier: GPL-3.0-or-later
// Ends a nested loop (a menu, an alert, the file chooser) when a signal asks
// the program to end: the session is going and nobody will answer it.
#pragma once

#include "../../private_header.h"

#include <QSocketNotifier>

#include <functional>
#include <memory>

namespace platform::screen::qt {

class SignalWatch {
 public:
  // Calls `end` once, in the loop's first turn after `fd` turned readable
  // (the first turn of all when it is already). Nothing for an fd of -1.
  // The descriptor is never read here: the Toolbox serves it later.
  SignalWatch(int fd, std::function<void()> end);
  SignalWatch(const SignalWatch&) = delete;
  SignalWatch& operator=(const SignalWatch&) = delete;

  bool fired() const { return fired_; }

 private:
  std::unique_ptr<QSocketNotifier> notifier_;
  std::function<void()> end_;
  bool fired_ = false;
};

}  // namespace platform::screen::qt
