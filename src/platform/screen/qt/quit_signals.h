// SIGTERM and SIGINT ask the program to quit, like closing its window: a
// self-pipe written by the handler and read by a QSocketNotifier in the loop.
#pragma once

#include "input_channel.h"

#include <QObject>

#include <csignal>

class QSocketNotifier;

namespace platform::screen::qt {

class QuitSignals : public QObject {
  Q_OBJECT

 public:
  explicit QuitSignals(InputChannel& input);
  ~QuitSignals() override;

 private:
  void Drain();

  InputChannel& input_;
  int read_fd_ = -1;
  int write_fd_ = -1;
  QSocketNotifier* notifier_ = nullptr;
  struct sigaction old_term_ {};
  struct sigaction old_int_ {};
};

}  // namespace platform::screen::qt
