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
  // The status text, plain, one line per '\n'; the window grows to show it
  // whole, up to the screen's size, where the lines wrap. Only the first
  // text widens it: a later line wider than the window wraps.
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
  // The most the window's content may take: the screen's free area less the
  // window's frame.
  QSize Room() const;
  // The layouts and their items keep the size hints of the old text until
  // the next loop turn: this makes them forget them now.
  void ForgetOldSizeHints();

  InputChannel& input_;
  QMenuBar* bar_;
  QLabel* status_;
  bool width_chosen_ = false;
};

}  // namespace platform::screen::qt
