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
#include "running_program.h"
#include "emulated_serial.h"
#include "emulated_usb.h"
#include "testbed.h"

#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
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
using Clock = std::chrono::steady_clock;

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

// The chooser is ours once it has been on the screen for a moment: pick the
// job and open it, again a second later should the first answer have come
// too early.
bool AnswerChooser(const std::string& path) {
  static Clock::time_point due;
  auto* chooser = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
  if (chooser == nullptr || !chooser->isVisible()) {
    due = {};
    return false;
  }
  const auto now = Clock::now();
  if (due == Clock::time_point{}) due = now + 300ms;
  if (now < due) return true;
  due = now + 1s;
  if (auto* name = chooser->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
    name->setText(QString::fromStdString(path));
  else
    chooser->selectFile(QString::fromStdString(path));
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

bool ShowsLabel(QWidget& window, const QString& start) {
  for (QLabel* label : window.findChildren<QLabel*>())
    if (label->text().startsWith(start)) return true;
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
  if (argc != 5) {
    std::fprintf(stderr, "usage: %s busy-wait.png progress-time.png progress-serial.png outcome.png\n", argv[0]);
    return 2;
  }
  if (!support::InMockEnvironment()) {
    std::fprintf(stderr, "%s: run under libumockdev-preload.so.0\n", argv[0]);
    return 2;
  }
  support::EmulatedUsb usb;
  support::UsbDeviceModel roland = support::RolandCutter();
  roland.productName = "Vinyl Cutter";
  support::EmulatedCutter& cutter = usb.Add(roland);
  support::EmulatedSerialPort port(support::SerialPortKind::kUsbSerial, "ttyUSB0");

  const std::string job = WriteJob();
  if (job.empty()) {
    std::fprintf(stderr, "%s: cannot write the job file\n", argv[0]);
    return 1;
  }

  plotfeed::testing::RunningProgram program;
  SimpleApp* app = &program.app();
  if (app->currentUSBDevice != 0) {
    std::fprintf(stderr, "%s: the emulated cutter was not found\n", argv[0]);
    return 1;
  }

  QTimer watchdog;
  watchdog.setSingleShot(true);
  QObject::connect(&watchdog, &QTimer::timeout, [&] {
    std::fprintf(stderr, "%s: no pictures after 90 s\n", argv[0]);
    std::_Exit(1);
  });
  watchdog.start(90000);

  // 1. The cutter is held by another program: the attempts are counted.
  cutter.RefuseClaimsAsBusy(true);
  bool busySaved = false;
  Snapshot busyShot;
  QTimer busyWatch;
  QObject::connect(&busyWatch, &QTimer::timeout, [&] {
    if (AnswerChooser(job)) return;
    QWidget* dialog = ProgressDialogWidget();
    if (dialog == nullptr || busySaved) return;
    if (!busyShot.Due(ShowsLabel(*dialog, QStringLiteral("USB cutter Roland-Vinyl Cutter is in use")))) return;
    busySaved = SavePicture(*dialog, argv[1]);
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
    if (AnswerChooser(job)) return;
    QWidget* dialog = ProgressDialogWidget();
    if (dialog == nullptr || serialSaved) return;
    if (!serialShot.Due(ShowsLabel(*dialog, QStringLiteral("960 bytes/s")))) return;
    serialSaved = SavePicture(*dialog, argv[3]);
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
    if (AnswerChooser(job)) return;
    QWidget* dialog = ProgressDialogWidget();
    if (dialog == nullptr || progressSaved) return;
    if (!progressShot.Due(ShowsLabel(*dialog, QStringLiteral("6.")) || ShowsLabel(*dialog, QStringLiteral("5."))))
      return;
    progressSaved = SavePicture(*dialog, argv[2]);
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
    outcomeSaved = SavePicture(*main, argv[4]);
  }

  if (!busySaved) std::fprintf(stderr, "%s: no picture of the busy wait\n", argv[0]);
  if (!progressSaved) std::fprintf(stderr, "%s: no picture of the progress dialog\n", argv[0]);
  if (!serialSaved) std::fprintf(stderr, "%s: no picture of the serial job\n", argv[0]);
  if (!outcomeSaved) std::fprintf(stderr, "%s: no picture of the outcome\n", argv[0]);
  std::error_code ignored;
  std::filesystem::remove_all(std::filesystem::path(job).parent_path(), ignored);
  return busySaved && progressSaved && serialSaved && outcomeSaved ? 0 : 1;
}
