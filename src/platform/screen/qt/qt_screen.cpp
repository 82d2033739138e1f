#include "qt_screen.h"

#include "geometry.h"

#include <QCursor>
#include <QMenuBar>
#include <QScreen>
#include <QTimer>

#include <algorithm>
#include <cstdlib>

namespace platform::screen {

std::unique_ptr<Screen> MakeScreen(InputSink& sink) { return std::make_unique<qt::QtScreen>(sink); }

}  // namespace platform::screen

namespace platform::screen::qt {
namespace {

// The Toolbox keeps its screen in a static, so the screen may be destroyed by
// an exit handler. A handler registered once the screen exists runs before
// that one and tells it so.
bool exiting = false;

void WatchForExit() {
  static const bool registered = std::atexit([] { exiting = true; }) == 0;
  static_cast<void>(registered);
}

}  // namespace

QtScreen::QtScreen(InputSink& sink)
    : input_(sink),
      main_window_(std::make_unique<MainWindow>(input_)),
      menu_bar_(std::make_unique<MenuBarView>(main_window_->bar(), input_)),
      filter_(std::make_unique<InputFilter>(input_, main_window_->bar(), *menu_bar_)) {
  qApp->installEventFilter(filter_.get());
  // The first turn of any loop comes after whoever keeps this screen has it.
  QTimer::singleShot(0, qApp, WatchForExit);
  main_window_->show();
  ActivateFront();
  input_.PostAppleEvent(FOUR_CHAR_CODE("oapp"));
  if (auto files = application_.Files(); !files.empty()) {
    input_.PostAppleEvent(FOUR_CHAR_CODE("odoc"), std::move(files));
  }
}

QtScreen::~QtScreen() {
  if (exiting) {
    // Among the exit handlers, Qt's statics made since start-up (input
    // devices, GL and text caches) are gone already, and deleting a widget
    // reaches for them. The process is ending: leave everything to it.
    for (auto& [id, window] : windows_) static_cast<void>(window.release());
    static_cast<void>(filter_.release());
    static_cast<void>(menu_bar_.release());
    static_cast<void>(main_window_.release());
    application_.Abandon();
    return;
  }
  qApp->removeEventFilter(filter_.get());
  windows_.clear();
  filter_.reset();
  // The bar (and its menus) before the view that made them and owns its style.
  main_window_.reset();
  menu_bar_.reset();
}

void QtScreen::ShowMenuBar(const MenuBarModel& bar) { menu_bar_->Show(bar); }

bool QtScreen::InMenuBar(Point where) const { return menu_bar_->Contains(where); }

long QtScreen::TrackMenu(const MenuBarModel& bar, Point where) {
  const long choice = menu_bar_->Track(bar, where, signal_fd_);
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
  auto made = std::make_unique<ProgramWindow>(model, input_);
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
  const QScreen* primary = QGuiApplication::primaryScreen();
  return primary ? ToRect(primary->availableGeometry()) : Rect{0, 0, 480, 640};
}

void QtScreen::Beep(short) { QApplication::beep(); }

void QtScreen::ActivateFront() {
  QWidget* front = order_.empty() ? static_cast<QWidget*>(main_window_.get()) : window(order_.back());
  if (!front || !front->isVisible()) front = main_window_.get();
  front->raise();
  front->activateWindow();
}

}  // namespace platform::screen::qt
