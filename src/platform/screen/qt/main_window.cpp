// SPDX-License-Identifier: GPL-3.0-or-later
#include "main_window.h"

#include "our_windows.h"
#include "plain_text.h"

#include <QCloseEvent>
#include <QLabel>
#include <QMenuBar>
#include <QStatusBar>
#include <QVBoxLayout>

#include <algorithm>

namespace platform::screen::qt {

MainWindow::MainWindow(InputChannel& input) : input_(input), bar_(new QMenuBar(this)), status_(new QLabel) {
  setWindowTitle(QStringLiteral(PLOTFEED_DISPLAY_NAME));
  // A bar of our own in every desktop: a global menu (or the offscreen
  // platform's) would bypass the press we turn into mouseDown.
  bar_->setNativeMenuBar(false);
  setMenuBar(bar_);
  auto* central = new QWidget(this);
  auto* layout = new QVBoxLayout(central);
  // Port and cutter names are the devices' own: plain text, never markup.
  status_->setTextFormat(Qt::PlainText);
  status_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  status_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  layout->addWidget(status_);
  setCentralWidget(central);
  statusBar()->setSizeGripEnabled(false);
  resize(520, 110);
  MarkOurs(*this);
}

void MainWindow::ShowStatus(const std::string& text) {
  QStringList lines;
  for (const QString& line : QString::fromStdString(text).split(u'\n')) lines << WithoutControls(line.toStdString());
  status_->setText(lines.join(u'\n'));
  // Wide enough for the longest line and tall enough for every line (the
  // last job's outcome adds some); the window never shrinks under the user.
  // The layouts learn of the new text only in the next loop turn: ask them now.
  centralWidget()->layout()->invalidate();
  layout()->invalidate();
  const QSize wanted = sizeHint();
  if (wanted.width() > width() || wanted.height() > height())
    resize(std::max(wanted.width(), width()), std::max(wanted.height(), height()));
}

void MainWindow::closeEvent(QCloseEvent* event) {
  event->ignore();
  input_.PostAppleEvent(kQuitEvent);
}

}  // namespace platform::screen::qt
