// SPDX-License-Identifier: GPL-3.0-or-later
#include "main_window.h"

#include "our_windows.h"
#include "plain_text.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDropEvent>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QMenuBar>
#include <QMimeData>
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
  setAcceptDrops(true);
  MarkOurs(*this);
}

void MainWindow::ShowStatus(const std::string& text) {
  QStringList lines;
  for (const QString& line : QString::fromStdString(text).split(u'\n')) lines << WithoutControls(line.toStdString());
  status_->setWordWrap(false);
  status_->setText(lines.join(u'\n'));
  // Wide enough for the longest line and tall enough for every line (the
  // last job's outcome adds some); the window never shrinks under the user,
  // and never grows past the screen: there the lines wrap. The first text
  // (the connection's lines at start) sets the width; later lines wrap
  // within it, so the window keeps its width while they change. The wrap is
  // chosen before the layout runs, whose minimum size would otherwise widen
  // the window to the longest line.
  ForgetOldSizeHints();
  QSize wanted = sizeHint();
  QSize room = Room();
  if (width_chosen_) room.setWidth(std::min(room.width(), width()));
  width_chosen_ = true;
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
