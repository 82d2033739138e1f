// SPDX-License-Identifier: GPL-3.0-or-later
// Runs Plotfeed's USB job on the Qt screen against an emulated Roland cutter
// and saves a picture of the desktop with the progress dialog of a paused
// job: "Paused" on its state line, the button beside Cancel titled
// "Resume". tools/screenshots-pause.sh runs it under Xvfb and umockdev's
// preload library. The Pause click and the Resume key come from timers, as
// a person would press them; the rest is the program as shipped.
#include "MacMemory.h"
#include "SimpleApp.h"
#include "emulated_usb.h"
#include "running_program.h"
#include "testbed.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {

using namespace std::chrono_literals;

QWidget* ProgressDialogWidget() {
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (widget->isVisible() && widget->windowTitle() == QStringLiteral("sign-vinyl.plt")) return widget;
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
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s progress-paused.png\n", argv[0]);
    return 2;
  }
  if (!support::InMockEnvironment()) {
    std::fprintf(stderr, "%s: run under libumockdev-preload.so.0\n", argv[0]);
    return 2;
  }
  // Each write takes a while, as on a real cutter, so the dialog stays up.
  support::EmulatedUsb usb;
  support::UsbDeviceModel roland = support::RolandCutter();
  roland.productName = "Vinyl Cutter";
  support::EmulatedCutter& cutter = usb.Add(roland);
  cutter.SetLatency(40ms);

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
    std::fprintf(stderr, "%s: no picture after 60 s\n", argv[0]);
    std::_Exit(1);
  });
  watchdog.start(60000);

  // A third of the job sent, then Pause; once the dialog has shown the
  // paused job for a moment, the picture and Escape.
  bool pressed = false;
  bool saved = false;
  std::chrono::steady_clock::time_point pausedSeen{};
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, [&] {
    QWidget* dialog = ProgressDialogWidget();
    if (dialog == nullptr || saved) return;
    if (!pressed) {
      QPushButton* pause = Button(*dialog, QStringLiteral("Pause"));
      if (pause == nullptr || cutter.Transfers().size() < 32) return;
      pressed = true;
      QTest::mouseClick(pause, Qt::LeftButton);
      return;
    }
    if (!ShowsPaused(*dialog) || Button(*dialog, QStringLiteral("Resume")) == nullptr) return;
    if (pausedSeen == std::chrono::steady_clock::time_point{}) pausedSeen = std::chrono::steady_clock::now();
    if (std::chrono::steady_clock::now() - pausedSeen < 500ms) return;
    saved = SavePicture(*dialog, argv[1]);
    QTest::keyClick(dialog->windowHandle(), Qt::Key_Escape);
  });
  watch.start(20);

  constexpr Size kSize = 24 * 1024;
  Handle data = NewHandle(kSize);
  if (data == nullptr) return 1;
  for (Size i = 0; i < kSize; ++i) (*data)[i] = "PU100,200;PD300,400;"[i % 20];
  CFStringRef title = CFStringCreateWithCString(kCFAllocatorDefault, "sign-vinyl.plt", kCFStringEncodingUTF8);
  app->DoSendUSBData(data, title);
  CFRelease(title);
  DisposeHandle(data);
  watch.stop();

  if (!saved) std::fprintf(stderr, "%s: no picture of the paused dialog\n", argv[0]);
  return saved ? 0 : 1;
}
