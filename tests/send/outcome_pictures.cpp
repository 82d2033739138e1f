// SPDX-License-Identifier: GPL-3.0-or-later
// Runs Plotfeed's own Send command on the Qt screen against an emulated
// Roland cutter and serial port and saves four pictures of the desktop: the
// progress dialog waiting for a cutter that another program holds, the
// dialog of a USB transfer with where it goes, its speed and the time left,
// that of a serial one with the time known from the line before the first
// byte, and the main window afterwards with the job's outcome. tools/screenshots-outcome.sh runs it
// under Xvfb and umockdev's preload library.
//
// The file chooser is answered and the busy wait cancelled by timers, as a
// person would; everything else is the program as shipped.
#include "Events.h"
#include "SimpleApp.h"
#include "desktop_pictures.h"
#include "emulated_serial.h"
#include "running_program.h"

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

QWidget* ProgressDialogWidget() { return support::ShownWindow(QStringLiteral("sign-vinyl.plt")); }

bool ShowsLabel(QWidget& window, const QString& start) {
  for (QLabel* label : window.findChildren<QLabel*>())
    if (label->text().startsWith(start)) return true;
  return false;
}

// Takes `file` once `ready` has held for a moment (the X server shows what
// Qt drew a little later), then runs `after`.
class Snapshot {
 public:
  bool Due(bool ready) {
    if (!ready) {
      seen_ = {};
      return false;
    }
    if (seen_ == Clock::time_point{}) seen_ = Clock::now();
    return Clock::now() - seen_ >= 300ms;
  }

 private:
  Clock::time_point seen_{};
};

}  // namespace

int main(int argc, char** argv) {
  if (!support::PicturesCanStart(argc, argv, 4, "busy-wait.png progress-time.png progress-serial.png outcome.png"))
    return 2;
  support::EmulatedUsb usb;
  support::EmulatedCutter& cutter = usb.Add(support::VinylCutter());
  support::EmulatedSerialPort port(support::SerialPortKind::kUsbSerial, "ttyUSB0");

  const std::string job = support::WriteSignVinylJob();
  if (job.empty()) {
    std::fprintf(stderr, "%s: cannot write the job file\n", argv[0]);
    return 1;
  }

  plotfeed::testing::RunningProgram program;
  SimpleApp* app = &program.app();
  if (!support::ChoseTheCutter(*app, argv[0])) return 1;
  QTimer watchdog;
  support::StartWatchdog(watchdog, 90s, argv[0]);

  // 1. The cutter is held by another program: the attempts are counted.
  cutter.RefuseClaimsAsBusy(true);
  bool busySaved = false;
  Snapshot busyShot;
  QTimer busyWatch;
  QObject::connect(&busyWatch, &QTimer::timeout, [&] {
    if (support::AnswerChooser(job)) return;
    QWidget* dialog = ProgressDialogWidget();
    if (dialog == nullptr || busySaved) return;
    if (!busyShot.Due(ShowsLabel(*dialog, QStringLiteral("USB cutter Roland-Vinyl Cutter is in use")))) return;
    busySaved = support::SavePicture(*dialog, argv[1]);
    QTest::keyClick(dialog->windowHandle(), Qt::Key_Escape);
  });
  busyWatch.start(20);
  app->DoSendCommand(false);
  busyWatch.stop();
  FlushEvents(everyEvent, 0);
  cutter.RefuseClaimsAsBusy(false);

  // 2. A serial job: the time from the line's rate before the first byte;
  //    then Escape.
  bool serialSaved = false;
  Snapshot serialShot;
  QTimer serialWatch;
  QObject::connect(&serialWatch, &QTimer::timeout, [&] {
    if (support::AnswerChooser(job)) return;
    QWidget* dialog = ProgressDialogWidget();
    if (dialog == nullptr || serialSaved) return;
    if (!serialShot.Due(ShowsLabel(*dialog, QStringLiteral("960 bytes/s")))) return;
    serialSaved = support::SavePicture(*dialog, argv[3]);
    QTest::keyClick(dialog->windowHandle(), Qt::Key_Escape);
  });
  serialWatch.start(20);
  app->DoSendCommand(true);
  serialWatch.stop();
  FlushEvents(everyEvent, 0);

  // 3. A transfer under way, each write taking a while as on a real cutter:
  //    its speed and time left, once measured.
  cutter.SetLatency(40ms);
  bool progressSaved = false;
  Snapshot progressShot;
  QTimer progressWatch;
  QObject::connect(&progressWatch, &QTimer::timeout, [&] {
    if (support::AnswerChooser(job)) return;
    QWidget* dialog = ProgressDialogWidget();
    if (dialog == nullptr || progressSaved) return;
    if (!progressShot.Due(ShowsLabel(*dialog, QStringLiteral("6.")) || ShowsLabel(*dialog, QStringLiteral("5."))))
      return;
    progressSaved = support::SavePicture(*dialog, argv[2]);
  });
  progressWatch.start(20);
  app->DoSendCommand(false);
  progressWatch.stop();

  // 4. The main window afterwards.
  QWidget* main = nullptr;
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (widget->isVisible() && widget->findChild<QLabel*>() != nullptr && ProgressDialogWidget() != widget)
      main = widget;
  bool outcomeSaved = false;
  if (main != nullptr) {
    const auto until = Clock::now() + 500ms;
    while (Clock::now() < until) QApplication::processEvents(QEventLoop::AllEvents, 50);
    outcomeSaved = support::SavePicture(*main, argv[4]);
  }

  if (!busySaved) std::fprintf(stderr, "%s: no picture of the busy wait\n", argv[0]);
  if (!progressSaved) std::fprintf(stderr, "%s: no picture of the progress dialog\n", argv[0]);
  if (!serialSaved) std::fprintf(stderr, "%s: no picture of the serial job\n", argv[0]);
  if (!outcomeSaved) std::fprintf(stderr, "%s: no picture of the outcome\n", argv[0]);
  std::error_code ignored;
  std::filesystem::remove_all(std::filesystem::path(job).parent_path(), ignored);
  return busySaved && progressSaved && serialSaved && outcomeSaved ? 0 : 1;
}
