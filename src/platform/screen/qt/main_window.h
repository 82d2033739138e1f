// SPDX-License-Identifier: GPL-3.0-or-later
// The small main window: it carries the menu bar and a status line. The
// program has no document window; this one is not in the Toolbox's list.
#pragma once

#include "../../private_header.h"

#include "input_channel.h"

#include <QMainWindow>

class QLabel;
class QMenuBar;

namespace platform::screen::qt {

class MainWindow : public QMainWindow {
  Q_OBJECT

 public:
  explicit MainWindow(InputChannel& input);
  QMenuBar& bar() const { return *bar_; }
  // The status text, plain, one line per '\n'; a line wider than the
  // window (as the first text made it) wraps.
  void ShowStatus(const std::string& text);
  QLabel& status() const { return *status_; }

 protected:
  // Closing the window asks the program to quit; the program decides.
  void closeEvent(QCloseEvent* event) override;
  // Whatever is dragged here is taken, so that the program can send a file
  // or say why it does not; nothing while a modal window is up.
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  InputChannel& input_;
  QMenuBar* bar_;
  QLabel* status_;
  bool width_chosen_ = false;
};

}  // namespace platform::screen::qt
