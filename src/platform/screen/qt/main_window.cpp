// SPDX-License-Identifier: GPL-3.0-or-later
#include "main_window.h"

#include "our_windows.h"
#include "plain_text.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDropEvent>
#include <QFile>
#include <QLabel>
#include <QMimeData>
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
  setAcceptDrops(true);
  MarkOurs(*this);
}

void MainWindow::ShowStatus(const std::string& text) {
  QStringList lines;
  for (const QString& line : QString::fromStdString(text).split(u'\n')) lines << WithoutControls(line.toStdString());
  status_->setText(lines.join(u'\n'));
  // The layouts learn of the new text only in the next loop turn: ask them now.
  centralWidget()->layout()->invalidate();
  layout()->invalidate();
  if (!width_chosen_) {
    // The first text (the connection's lines at start) sets the width: wide
    // enough for its longest line. From then on the width stays, and a line
    // too long for it wraps.
    width_chosen_ = true;
    const QSize wanted = sizeHint();
    if (wanted.width() > width() || wanted.height() > height())
      resize(std::max(wanted.width(), width()), std::max(wanted.height(), height()));
    status_->setWordWrap(true);
    return;
  }
  // Tall enough for every line at this width (the last job's outcome adds
  // some); the window never shrinks under the user.
  layout()->activate();
  const int needed = status_->heightForWidth(status_->width());
  if (needed > status_->height()) resize(width(), height() + needed - status_->height());
}

void MainWindow::closeEvent(QCloseEvent* event) {
  event->ignore();
  input_.PostAppleEvent(kQuitEvent);
}

namespace {

// The program sends only between commands: a drop during a transfer or over
// an open dialog is not taken.
bool TakesDrops() {
  return QApplication::activeModalWidget() == nullptr && QApplication::activePopupWidget() == nullptr;
}

}  // namespace

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
  if (TakesDrops()) event->acceptProposedAction();
}

void MainWindow::dragMoveEvent(QDragMoveEvent* event) {
  if (TakesDrops()) event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event) {
  if (!TakesDrops()) return;
  // Local files by their paths; a drop with anything else (text, a web
  // address) names no file, and the program says so.
  std::vector<std::string> files;
  const QMimeData* data = event->mimeData();
  bool onlyFiles = data != nullptr && data->hasUrls() && !data->urls().isEmpty();
  if (onlyFiles) {
    for (const QUrl& url : data->urls()) {
      if (!url.isLocalFile()) {
        onlyFiles = false;
        break;
      }
      files.push_back(QFile::encodeName(url.toLocalFile()).toStdString());
    }
  }
  if (!onlyFiles) files.clear();
  event->acceptProposedAction();
  input_.PostAppleEvent(kDropEvent, std::move(files));
}

}  // namespace platform::screen::qt
