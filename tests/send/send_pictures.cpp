// SPDX-License-Identifier: GPL-3.0-or-later
// Runs Plotfeed's own Send command on the Qt screen against an emulated
// Roland cutter and saves three pictures of the desktop: the progress dialog
// of a transfer under way, the same job paused, and the alert after a
// transfer whose third write stalled. tools/screenshots-send.sh runs it under Xvfb and umockdev's
// preload library.
//
// The file chooser is answered, Pause pressed and the alert closed by
// timers, as a person would; everything else is the program as shipped.
#include "Events.h"
#include "SimpleApp.h"
#include "desktop_pictures.h"
#include "running_program.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

namespace {

using namespace std::chrono_literals;

QWidget* ProgressDialogWidget() { return support::ShownWindow(QStringLiteral("sign-vinyl.plt")); }

QPushButton* Button(const QWidget& dialog, const QString& title) {
  for (QPushButton* button : dialog.findChildren<QPushButton*>()) {
    if (button->text() == title) return button;
  }
  return nullptr;
}

bool ShowsPaused(const QWidget& dialog) {
  for (QLabel* label : dialog.findChildren<QLabel*>()) {
    if (label->text() == QStringLiteral("Paused")) return true;
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (!support::PicturesCanStart(argc, argv, 3, "progress.png progress-paused.png failure.png")) return 2;
  // The emulated cutter exists before anything looks for devices; each write
  // takes a while, as on a real cutter, so the dialog stays up.
  support::EmulatedUsb usb;
  support::EmulatedCutter& cutter = usb.Add(support::VinylCutter());
  cutter.SetLatency(40ms);

  const std::string job = support::WriteSignVinylJob();
  if (job.empty()) {
    std::fprintf(stderr, "%s: cannot write the job file\n", argv[0]);
    return 1;
  }

  // The Qt screen makes the QApplication when the Toolbox first needs it.
  plotfeed::testing::RunningProgram program;
  SimpleApp* app = &program.app();
  if (!support::ChoseTheCutter(*app, argv[0])) return 1;
  QTimer watchdog;
  support::StartWatchdog(watchdog, 60s, argv[0]);

  // 1. A transfer under way: a third of the file sent, then Pause; once the
  // dialog has shown the paused job for a moment, its picture and Escape.
  bool progressSaved = false;
  bool pausedSaved = false;
  bool pausePressed = false;
  std::chrono::steady_clock::time_point pausedSeen{};
  QTimer progressWatch;
  QObject::connect(&progressWatch, &QTimer::timeout, [&] {
    if (support::AnswerChooser(job)) return;
    QWidget* dialog = ProgressDialogWidget();
    if (dialog == nullptr || pausedSaved || cutter.Transfers().size() < 32) return;
    if (!progressSaved) {
      progressSaved = support::SavePicture(*dialog, argv[1]);
      return;
    }
    if (!pausePressed) {
      if (QPushButton* pause = Button(*dialog, QStringLiteral("Pause"))) {
        pausePressed = true;
        QTest::mouseClick(pause, Qt::LeftButton);
      }
      return;
    }
    if (!ShowsPaused(*dialog) || Button(*dialog, QStringLiteral("Resume")) == nullptr) return;
    if (pausedSeen == std::chrono::steady_clock::time_point{}) pausedSeen = std::chrono::steady_clock::now();
    if (std::chrono::steady_clock::now() - pausedSeen < 500ms) return;
    pausedSaved = support::SavePicture(*dialog, argv[2]);
    QTest::keyClick(dialog->windowHandle(), Qt::Key_Escape);
  });
  progressWatch.start(20);
  app->DoSendCommand(false);
  progressWatch.stop();

  // The main loop would take the Escape that the key poll left in the queue.
  FlushEvents(everyEvent, 0);

  // 2. The third write stalls: the alert that tells so.
  cutter.SetLatency(0ms);
  const std::size_t before = cutter.Transfers().size();
  bool armed = false, failureSaved = false;
  std::chrono::steady_clock::time_point alertSeen{};
  QTimer failureWatch;
  QObject::connect(&failureWatch, &QTimer::timeout, [&] {
    if (support::AnswerChooser(job)) return;
    if (!armed && cutter.Transfers().size() + cutter.InFlight() >= before + 2) {
      armed = true;
      cutter.ArmFault(support::UsbFault::kStall);
    }
    auto* alert = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (alert == nullptr || !alert->isVisible() || alert->windowHandle() == nullptr ||
        !alert->windowHandle()->isExposed())
      return;
    // Give the X server a moment to show what Qt has drawn.
    if (alertSeen == std::chrono::steady_clock::time_point{}) alertSeen = std::chrono::steady_clock::now();
    if (std::chrono::steady_clock::now() - alertSeen < 300ms) return;
    failureSaved = support::SavePicture(*alert, argv[3]);
    if (!alert->buttons().isEmpty()) alert->buttons().front()->click();
  });
  failureWatch.start(5);
  app->DoSendCommand(false);
  failureWatch.stop();

  if (!progressSaved) std::fprintf(stderr, "%s: no picture of the progress dialog\n", argv[0]);
  if (!pausedSaved) std::fprintf(stderr, "%s: no picture of the paused dialog\n", argv[0]);
  if (!failureSaved) std::fprintf(stderr, "%s: no picture of the failure alert\n", argv[0]);
  std::error_code ignored;
  std::filesystem::remove_all(std::filesystem::path(job).parent_path(), ignored);
  return progressSaved && pausedSaved && failureSaved ? 0 : 1;
}
