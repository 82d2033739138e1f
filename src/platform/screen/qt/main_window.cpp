// SPDX-License-Identifier: GPL-3.0-or-later
#include "main_window.h"

#include "our_windows.h"
#include "plain_text.h"

#include <QCloseEvent>
#include <QLabel>
#include <QMenuBar>
#include <QGuiApplication>
#include <QScreen>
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
  status_->setWordWrap(false);
  status_->setText(lines.join(u'\n'));
  // Wide enough for the longest line and tall enough for every line (the
  // last job's outcome adds some); the window never shrinks under the user,
  // and never grows past the screen: there the lines wrap. The wrap is
  // chosen before the layout runs, whose minimum size would otherwise widen
  // the window to the longest line.
  ForgetOldSizeHints();
  QSize wanted = sizeHint();
  const QSize room = Room();
  if (wanted.width() > room.width()) {
    // What the window adds around the label stays; the label wraps in the rest.
    const QSize around = wanted - status_->sizeHint();
    status_->setWordWrap(true);
    wanted = QSize(room.width(), around.height() + status_->heightForWidth(room.width() - around.width()));
  }
  // The minimum size the layout gave the window for the text unwrapped
  // would hold it wider than the screen: let the layout take the wrap first.
  ForgetOldSizeHints();
  layout()->activate();
  const QSize size(std::min(std::max(wanted.width(), width()), std::max(room.width(), width())),
                   std::min(std::max(wanted.height(), height()), std::max(room.height(), height())));
  if (size != this->size()) resize(size);
}

void MainWindow::ForgetOldSizeHints() {
  status_->updateGeometry();
  centralWidget()->layout()->invalidate();
  centralWidget()->updateGeometry();
  layout()->invalidate();
}

QSize MainWindow::Room() const {
  // The screen it is on, less the desktop's panels and the window's frame
  // (none yet before the window manager framed it).
  const QScreen* shown = screen() != nullptr ? screen() : QGuiApplication::primaryScreen();
  if (shown == nullptr) return QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  const QSize frame = frameGeometry().size() - geometry().size();
  return shown->availableGeometry().size() - frame;
}

void MainWindow::closeEvent(QCloseEvent* event) {
  event->ignore();
  input_.PostAppleEvent(kQuitEvent);
}

}  // namespace platform::screen::qt
