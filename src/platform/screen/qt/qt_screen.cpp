// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt_screen.h"

#include "geometry.h"

#include <QCursor>
#include <QMenuBar>
#include <QScreen>
#include <QTimer>

#include <algorithm>

namespace platform::screen::qt {

// The view is the main window's child: it goes with it, after the bar (made
// first, so deleted first).
QtScreen::QtScreen(InputSink& sink)
    : input_(sink),
      main_window_(std::make_unique<MainWindow>(input_)),
      menu_bar_(new MenuBarView(main_window_->bar(), input_, main_window_.get())),
      filter_(input_, main_window_->bar(), *menu_bar_) {
  main_window_->show();
  ActivateFront();
  input_.PostAppleEvent(FOUR_CHAR_CODE("oapp"));
  if (auto files = application_.Files(); !files.empty()) {
    input_.PostAppleEvent(FOUR_CHAR_CODE("odoc"), std::move(files));
  }
}

QtScreen::~QtScreen() = default;

void QtScreen::ShowMenuBar(const MenuBarModel& bar) { menu_bar_->Show(bar); }

bool QtScreen::InMenuBar(Point where) const { return menu_bar_->Contains(where); }

long QtScreen::TrackMenu(const MenuBarModel& bar, Point where) {
  const long choice = menu_bar_->Track(bar, where, signal_fd_, device_fds_);
  ActivateFront();
  return choice;
}

ProgramWindow* QtScreen::window(WindowId id) const {
  const auto found = windows_.find(id);
  return found == windows_.end() ? nullptr : found->second.get();
}

void QtScreen::ShowWindow(const WindowModel& model) {
  if (ProgramWindow* existing = window(model.id)) {
    existing->Update(model);
    return;
  }
  // The main window as its parent: a window manager or compositor keeps it
  // above the main window and, on Wayland, where a client cannot place its
  // windows, puts it over the main window itself.
  auto made = std::make_unique<ProgramWindow>(model, input_, main_window_.get());
  made->raise();
  windows_[model.id] = std::move(made);
  order_.push_back(model.id);
  ActivateFront();
}

void QtScreen::UpdateItem(const WindowModel& model, int item) {
  if (ProgramWindow* shown = window(model.id)) shown->UpdateItem(model, item);
}

void QtScreen::DisposeWindow(WindowId id) {
  if (ProgramWindow* shown = window(id)) shown->PaintNow();
  windows_.erase(id);
  std::erase(order_, id);
  ActivateFront();
}

void QtScreen::DragWindow(WindowId id, Point start, const Rect& limit) {
  ProgramWindow* shown = window(id);
  if (!shown) return;
  // The window manager drags by the title bar; what is left for us is a drag
  // that began in the window itself: follow the mouse's move so far. Wayland
  // ignores a client's move; the window then stays where it is.
  const QPoint delta = QCursor::pos() - ToQPoint(start);
  const QRect bounds = shown->geometry();
  const QRect allowed = ToQRect(limit);
  QPoint target = bounds.topLeft() + delta;
  target.setX(std::clamp(target.x(), allowed.left(), std::max(allowed.left(), allowed.right() + 1 - bounds.width())));
  target.setY(std::clamp(target.y(), allowed.top(), std::max(allowed.top(), allowed.bottom() + 1 - bounds.height())));
  if (target != bounds.topLeft()) shown->setGeometry(QRect(target, bounds.size()));
}

Rect QtScreen::DesktopBounds() const {
  // The screen the main window is on, less the desktop's panels.
  const QScreen* screen = main_window_->screen();
  if (!screen) screen = QGuiApplication::primaryScreen();
  return screen ? ToRect(screen->availableGeometry()) : Rect{0, 0, 480, 640};
}

Rect QtScreen::MainWindowFrame() const {
  // Wayland never tells a client where its window is; the compositor places
  // the dialogs over it by their transient parent instead.
  if (QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) return Rect{};
  return ToRect(main_window_->frameGeometry());
}

void QtScreen::Beep(short) { QApplication::beep(); }

void QtScreen::ActivateFront() {
  QWidget* front = order_.empty() ? static_cast<QWidget*>(main_window_.get()) : window(order_.back());
  if (!front || !front->isVisible()) front = main_window_.get();
  front->raise();
  front->activateWindow();
}

}  // namespace platform::screen::qt
