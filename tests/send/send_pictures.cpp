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
#include "running_program.h"
#include "emulated_usb.h"
#include "testbed.h"

#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

using namespace std::chrono_literals;

// A plausible cutter job: HP-GL strokes, about 24 KB.
std::string WriteJob() {
  char folder[] = "/tmp/plotfeed-pictures-XXXXXX";
  if (mkdtemp(folder) == nullptr) return {};
  const std::string path = std::string(folder) + "/sign-vinyl.plt";
  std::ofstream out(path, std::ios::binary);
  out << "IN;SP1;VS20;";
  for (int i = 0; out.tellp() < 24 * 1024; ++i)
    out << "PU" << (i * 37) % 4000 << ',' << (i * 53) % 3000 << ";PD" << (i * 41) % 4000 << ',' << (i * 29) % 3000
        << ';';
  out << "PU0,0;SP0;";
  return out ? path : std::string();
}

// The chooser is ours once it has been on the screen for a moment (its file
// list fills in behind it): pick the job and open it, again a second later
// should the first answer have come too early.
bool AnswerChooser(const std::string& path) {
  static std::chrono::steady_clock::time_point due;
  auto* chooser = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
  if (chooser == nullptr || !chooser->isVisible()) {
    due = {};
    return false;
  }
  const auto now = std::chrono::steady_clock::now();
  if (due == std::chrono::steady_clock::time_point{}) due = now + 300ms;
  if (now < due) return true;
  due = now + 1s;
  // Typed into the name field, as a person would: selectFile() is ignored
  // while the dialog's file list is still loading.
  if (auto* name = chooser->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
    name->setText(QString::fromStdString(path));
  else
    chooser->selectFile(QString::fromStdString(path));
  // accept() is protected in QFileDialog; its slot is what the Open button calls.
  QMetaObject::invokeMethod(chooser, "accept", Qt::QueuedConnection);
  return true;
}

QWidget* ProgressDialogWidget() {
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (widget->isVisible() && widget->windowTitle() == QStringLiteral("sign-vinyl.plt") &&
        qobject_cast<QFileDialog*>(widget) == nullptr)
      return widget;
  }
  return nullptr;
}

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

// The part of the desktop that shows the main window and `front`.
bool SavePicture(QWidget& front, const char* file) {
  QRect area = front.frameGeometry();
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (widget->isVisible() && widget->parentWidget() == nullptr) area |= widget->frameGeometry();
  }
  area.adjust(-24, -24, 24, 24);
  area &= front.screen()->geometry();
  const QPixmap picture = front.screen()->grabWindow(0, area.x(), area.y(), area.width(), area.height());
  return picture.save(QString::fromLocal8Bit(file));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s progress.png progress-paused.png failure.png\n", argv[0]);
    return 2;
  }
  if (!support::InMockEnvironment()) {
    std::fprintf(stderr, "%s: run under libumockdev-preload.so.0\n", argv[0]);
    return 2;
  }
  // The emulated cutter exists before anything looks for devices; each write
  // takes a while, as on a real cutter, so the dialog stays up.
  support::EmulatedUsb usb;
  support::UsbDeviceModel roland = support::RolandCutter();
  roland.productName = "Vinyl Cutter";
  support::EmulatedCutter& cutter = usb.Add(roland);
  cutter.SetLatency(40ms);

  const std::string job = WriteJob();
  if (job.empty()) {
    std::fprintf(stderr, "%s: cannot write the job file\n", argv[0]);
    return 1;
  }

  // The Qt screen makes the QApplication when the Toolbox first needs it.
  plotfeed::testing::RunningProgram program;
  SimpleApp* app = &program.app();
  if (app->currentUSBDevice != 0) {
    std::fprintf(stderr, "%s: the emulated cutter was not found\n", argv[0]);
    return 1;
  }

  // Whatever goes wrong, the script that runs this must not wait forever.
  QTimer watchdog;
  watchdog.setSingleShot(true);
  QObject::connect(&watchdog, &QTimer::timeout, [&] {
    std::fprintf(stderr, "%s: no pictures after 60 s\n", argv[0]);
    std::_Exit(1);
  });
  watchdog.start(60000);

  // 1. A transfer under way: a third of the file sent, then Pause; once the
  // dialog has shown the paused job for a moment, its picture and Escape.
  bool progressSaved = false;
  bool pausedSaved = false;
  bool pausePressed = false;
  std::chrono::steady_clock::time_point pausedSeen{};
  QTimer progressWatch;
  QObject::connect(&progressWatch, &QTimer::timeout, [&] {
    if (AnswerChooser(job)) return;
    QWidget* dialog = ProgressDialogWidget();
    if (dialog == nullptr || pausedSaved || cutter.Transfers().size() < 32) return;
    if (!progressSaved) {
      progressSaved = SavePicture(*dialog, argv[1]);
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
    pausedSaved = SavePicture(*dialog, argv[2]);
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
    if (AnswerChooser(job)) return;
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
    failureSaved = SavePicture(*alert, argv[3]);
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
