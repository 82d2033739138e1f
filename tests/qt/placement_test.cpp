// SPDX-License-Identifier: GPL-3.0-or-later
// Where the Qt screen's windows go: the program's windows are the main
// window's transient children at the place the Toolbox gave, alerts and the
// file chooser open centred on the main window and on the screen, and an
// open menu closes when ports or cutters come or go.
#include "geometry.h"
#include "screen_fixture.h"

#include <QApplication>
#include <QDialog>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <fcntl.h>
#include <unistd.h>

#include <ostream>

namespace plotfeed_test {
namespace {

using platform::screen::AlertModel;
using platform::screen::ChooserOptions;
using platform::screen::ItemKind;
using platform::screen::WindowModel;

TEST_F(ScreenTest, TheMainWindowsFrameIsWhereTheToolboxCentresWindows) {
  screen_->main_window().move(120, 90);
  Pump();
  EXPECT_EQ(platform::screen::qt::ToQRect(screen_->MainWindowFrame()), screen_->main_window().frameGeometry());
}

TEST_F(ScreenTest, AProgramWindowIsTheMainWindowsTransientChildAtItsPlace) {
  WindowModel model{7, "job.plt", Rect{200, 150, 310, 530},
                    5, true,      {{ItemKind::kButton, {74, 290, 94, 364}, "Cancel"}}};
  screen_->ShowWindow(model);
  Pump();
  platform::screen::qt::ProgramWindow* shown = screen_->window(7);
  ASSERT_NE(shown, nullptr);
  ASSERT_NE(shown->windowHandle(), nullptr);
  EXPECT_EQ(shown->windowHandle()->transientParent(), &main_window());
  EXPECT_TRUE(shown->isWindow()) << "the dialog became a child widget of the main window";
  EXPECT_EQ(shown->geometry(), QRect(150, 200, 380, 110));
  screen_->DisposeWindow(7);
}

struct ModalCase {
  const char* name;
  bool chooser;  // the file chooser, else an alert
  QPoint mainWindowAt;
};

void PrintTo(const ModalCase& c, std::ostream* os) { *os << c.name; }

class ModalPlace : public ScreenTest, public testing::WithParamInterface<ModalCase> {};

// Qt centres a dialog on its parent and keeps it on the parent's screen;
// these hold that for ours.
TEST_P(ModalPlace, OpensOverTheMainWindowAndOnTheScreen) {
  screen_->main_window().move(GetParam().mainWindowAt);
  Pump();
  const QRect main = screen_->main_window().frameGeometry();
  const QRect available = screen_->main_window().screen()->availableGeometry();
  QRect placed;
  WhenNested([&placed] {
    QWidget* modal = QApplication::activeModalWidget();
    ASSERT_NE(modal, nullptr);
    placed = modal->frameGeometry();
    static_cast<QDialog*>(modal)->reject();
  });
  if (GetParam().chooser) {
    screen_->ChooseFile(ChooserOptions{"Choose a job"});
  } else {
    screen_->RunAlert(AlertModel{"Plotfeed", {"The file could not be sent.", "The cutter is busy."}, {"OK"}});
  }
  ASSERT_FALSE(placed.isNull());
  EXPECT_TRUE(available.contains(placed))
      << "off the screen: " << placed.x() << "," << placed.y() << " " << placed.width() << "x" << placed.height()
      << " on " << available.width() << "x" << available.height() << " main " << main.x() << "," << main.y() << " "
      << main.width() << "x" << main.height();
  // Centred on the main window wherever the screen leaves room.
  QRect ideal(QPoint(), placed.size());
  ideal.moveCenter(main.center());
  if (available.contains(ideal)) {
    EXPECT_LE((placed.center() - main.center()).manhattanLength(), 4)
        << "at " << placed.x() << "," << placed.y() << ", the main window at " << main.x() << "," << main.y();
  }
}

INSTANTIATE_TEST_SUITE_P(Qt, ModalPlace,
                         testing::Values(ModalCase{"AlertOverTheMainWindow", false, {60, 200}},
                                         ModalCase{"AlertAtTheScreensEdge", false, {700, 500}},
                                         ModalCase{"ChooserOverTheMainWindow", true, {100, 120}}),
                         [](const auto& info) { return std::string(info.param.name); });

// The menus list the devices as they were when they opened; a port or
// cutter that comes or goes closes them, and the byte is left for the
// Toolbox's device watch.
TEST_F(ScreenTest, AnOpenMenuClosesWhenDevicesComeOrGo) {
  int ends[2];
  ASSERT_EQ(pipe2(ends, O_CLOEXEC | O_NONBLOCK), 0);
  screen_->WatchDeviceChanges({ends[0]});
  bool wasOpen = false;
  QTimer::singleShot(0, qApp, [&] {
    wasOpen = OpenMenu() != nullptr;
    ASSERT_EQ(write(ends[1], "d", 1), 1);
  });
  bool closedByWatchdog = false;
  QTimer watchdog;
  watchdog.setSingleShot(true);
  QObject::connect(&watchdog, &QTimer::timeout, [&closedByWatchdog] {
    closedByWatchdog = true;
    while (QWidget* popup = QApplication::activePopupWidget()) popup->close();
  });
  watchdog.start(3000);
  EXPECT_EQ(screen_->TrackMenu(model_, TitleGlobal(1)), 0);
  EXPECT_TRUE(wasOpen);
  EXPECT_FALSE(closedByWatchdog) << "the menu stayed open";
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
  char byte = 0;
  EXPECT_EQ(read(ends[0], &byte, 1), 1) << "the screen read the device watch's descriptor";
  screen_->WatchDeviceChanges({});
  close(ends[0]);
  close(ends[1]);
}

}  // namespace
}  // namespace plotfeed_test
