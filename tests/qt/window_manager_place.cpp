// SPDX-License-Identifier: GPL-3.0-or-later
// Where the progress dialog and an alert open on an X display with a window
// manager (the main window moved first, as a user would): over the main
// window, inside the screen. Run by window_manager_place.sh under Xvfb and
// openbox; prints what it found and exits 1 when a window is misplaced.
#include "Dialogs.h"
#include "MacMemory.h"
#include "Menus.h"
#include "TextUtils.h"

#include <QApplication>
#include <QMainWindow>
#include <QMessageBox>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

namespace {

QMainWindow* MainWindow() {
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (auto* main = qobject_cast<QMainWindow*>(widget)) return main;
  }
  return nullptr;
}

QWidget* ProgramWindow() {
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (widget->isVisible() && widget->inherits("QDialog") && !qobject_cast<QMessageBox*>(widget)) return widget;
  }
  return nullptr;
}

bool Over(const char* what, const QRect& window, const QRect& main, const QRect& available) {
  const QPoint off = window.center() - main.center();
  // The Toolbox allows 20 pixels for the title bar; the window manager's own
  // may be a little taller or lower.
  const bool ok = std::abs(off.x()) <= 3 && std::abs(off.y()) <= 12 && available.contains(window);
  std::printf("%s frame %d,%d %dx%d; main window %d,%d %dx%d: %s\n", what, window.x(), window.y(), window.width(),
              window.height(), main.x(), main.y(), main.width(), main.height(), ok ? "over it" : "MISPLACED");
  return ok;
}

}  // namespace

int main() {
  // The first Toolbox call that shows something makes the screen and shows
  // the main window.
  MenuBarHandle bar = GetNewMBar(128);
  if (bar == nullptr) return 2;
  SetMenuBar(bar);
  DisposeHandle(bar);
  DrawMenuBar();
  QMainWindow* main = MainWindow();
  if (main == nullptr || !QTest::qWaitForWindowExposed(main)) return 2;
  // Decorated once the window manager has framed it.
  for (int i = 0; i < 100 && main->frameGeometry() == main->geometry(); ++i) QTest::qWait(20);
  main->move(330, 260);
  for (int i = 0; i < 100 && main->frameGeometry().topLeft() != QPoint(330, 260); ++i) QTest::qWait(20);
  QTest::qWait(200);
  const QRect available = main->screen()->availableGeometry();

  bool ok = true;
  DialogRef dialog = GetNewDialog(128, nullptr, kFirstWindowOfClass);
  QWidget* shown = ProgramWindow();
  if (dialog == nullptr || shown == nullptr || !QTest::qWaitForWindowExposed(shown)) return 2;
  QTest::qWait(300);
  ok &= Over("progress dialog", shown->frameGeometry(), main->frameGeometry(), available);

  QRect alert;
  QTimer::singleShot(300, qApp, [&alert] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      alert = box->frameGeometry();
      box->done(0);
    }
  });
  Str255 reason;
  CopyCStringToPascal("The cutter is busy.", reason);
  ParamText(reason, nullptr, nullptr, nullptr);
  Alert(130, nullptr);
  ok &= Over("alert", alert, main->frameGeometry(), available);
  DisposeDialog(dialog);
  return ok ? 0 : 1;
}
