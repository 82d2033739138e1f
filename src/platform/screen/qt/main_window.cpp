#include "main_window.h"

#include "our_windows.h"

#include <QCloseEvent>
#include <QMenuBar>
#include <QStatusBar>

namespace platform::screen::qt {

MainWindow::MainWindow(InputChannel& input) : input_(input), bar_(new QMenuBar(this)) {
  setWindowTitle(QStringLiteral(PLOTFEED_DISPLAY_NAME));
  // A bar of our own in every desktop: a global menu (or the offscreen
  // platform's) would bypass the press we turn into mouseDown.
  bar_->setNativeMenuBar(false);
  setMenuBar(bar_);
  setCentralWidget(new QWidget(this));
  statusBar()->setSizeGripEnabled(false);
  resize(480, 90);
  MarkOurs(*this);
}

void MainWindow::closeEvent(QCloseEvent* event) {
  event->ignore();
  input_.PostAppleEvent(kQuitEvent);
}

}  // namespace platform::screen::qt
