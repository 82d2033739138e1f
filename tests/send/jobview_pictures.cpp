// SPDX-License-Identifier: GPL-3.0-or-later
// Runs Plotfeed on the Qt screen against an emulated cutter and saves three
// pictures of the desktop: the progress dialog with the drawing of the job
// part-way, the alert before a PDF, and the file chooser's preview of a
// job. tools/screenshots-jobview.sh runs it under Xvfb and umockdev's
// preload library. Timers answer as a person would; the rest is the
// program as shipped.
#include "Events.h"
#include "Files.h"
#include "SimpleApp.h"
#include "desktop_pictures.h"
#include "running_program.h"

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

std::string gFolder;

std::string Write(const std::string& name, const std::string& text) {
  const std::string path = gFolder + "/" + name;
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

// A sign's cut: a frame and rows of round "lettering" that run through the
// whole file, about 40 KB of HP-GL.
std::string SignJob() {
  std::string job = "IN;SP1;PU0,0;PD8000,0,8000,3000,0,3000,0,0;";
  for (int row = 0; row < 5; ++row)
    for (int letter = 0; letter < 16; ++letter) {
      const int x = 300 + letter * 470;
      const int y = 200 + row * 560;
      job += "PU" + std::to_string(x) + "," + std::to_string(y) + ";PD";
      for (int k = 0; k <= 40; ++k) {
        const double a = k * 2 * M_PI / 40;
        job +=
            std::to_string(x + 200 + int(200 * std::cos(a))) + "," + std::to_string(y + 220 + int(220 * std::sin(a)));
        job += k < 40 ? "," : ";";
      }
    }
  return job + "PU;SP0;";
}

// True once `widget` has been exposed for a moment (the X server shows what
// Qt drew).
bool Settled(QWidget* widget, Clock::time_point& seen) {
  if (widget == nullptr || !widget->isVisible() || widget->windowHandle() == nullptr ||
      !widget->windowHandle()->isExposed()) {
    seen = {};
    return false;
  }
  if (seen == Clock::time_point{}) seen = Clock::now();
  return Clock::now() - seen >= 400ms;
}

}  // namespace

int main(int argc, char** argv) {
  if (!support::PicturesCanStart(argc, argv, 3, "progress-drawing.png no-cutter-job.png chooser-preview.png")) return 2;
  support::EmulatedUsb usb;
  support::EmulatedCutter& cutter = usb.Add(support::VinylCutter());
  cutter.SetLatency(25ms);

  char folder[] = "/tmp/plotfeed-pictures-XXXXXX";
  if (mkdtemp(folder) == nullptr) return 1;
  gFolder = folder;
  const std::string job = Write("shop-sign.plt", SignJob());
  std::string pdf = "%PDF-1.7\n%\xE2\xE3\xCF\xD3\n1 0 obj\n<< /Type /Catalog >>\nendobj\n";
  pdf.resize(30000, ' ');
  const std::string design = Write("shop-sign.pdf", pdf);

  plotfeed::testing::RunningProgram program;
  SimpleApp* app = &program.app();
  if (!support::ChoseTheCutter(*app, argv[0])) return 1;
  QTimer watchdog;
  support::StartWatchdog(watchdog, 60s, argv[0]);

  auto ref = [](const std::string& path) {
    FSRef made{};
    FSPathMakeRef(reinterpret_cast<const UInt8*>(path.c_str()), &made, nullptr);
    return made;
  };

  // 1. The job part-way: the drawing with the part taken marked.
  bool progressSaved = false;
  const std::size_t total = (SignJob().size() + 255) / 256;
  QTimer progressWatch;
  QObject::connect(&progressWatch, &QTimer::timeout, [&] {
    QWidget* dialog = support::ShownWindow(QStringLiteral("shop-sign.plt"));
    if (dialog == nullptr || progressSaved || cutter.Transfers().size() < total * 2 / 5) return;
    progressSaved = support::SavePicture(*dialog, argv[1]);
    QTest::keyClick(dialog->windowHandle(), Qt::Key_Escape);
  });
  progressWatch.start(20);
  FSRef jobRef = ref(job);
  app->DoSendFile(false, &jobRef);
  progressWatch.stop();
  FlushEvents(everyEvent, 0);

  // 2. The PDF: the alert, answered with its default, Cancel.
  bool alertSaved = false;
  Clock::time_point alertSeen{};
  QTimer alertWatch;
  QObject::connect(&alertWatch, &QTimer::timeout, [&] {
    auto* alert = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!Settled(alert, alertSeen) || alertSaved) return;
    alertSaved = support::SavePicture(*alert, argv[2]);
    QTest::keyClick(alert, Qt::Key_Return);
  });
  alertWatch.start(20);
  FSRef pdfRef = ref(design);
  app->DoSendFile(false, &pdfRef);
  alertWatch.stop();

  // 3. The chooser with the job's name typed: its preview.
  bool chooserSaved = false;
  bool typed = false;
  Clock::time_point chooserSeen{};
  Clock::time_point typedAt{};
  QTimer chooserWatch;
  QObject::connect(&chooserWatch, &QTimer::timeout, [&] {
    auto* chooser = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (!Settled(chooser, chooserSeen) || chooserSaved) return;
    if (!typed) {
      chooser->setDirectory(QString::fromStdString(gFolder));
      if (auto* name = chooser->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
        name->setText(QStringLiteral("shop-sign.plt"));
      typed = true;
      typedAt = Clock::now();
      return;
    }
    if (Clock::now() - typedAt < 600ms) return;
    chooserSaved = support::SavePicture(*chooser, argv[3]);
    chooser->reject();
  });
  chooserWatch.start(20);
  FSRef chosen;
  app->DoChooseFile(&chosen);
  chooserWatch.stop();

  if (!progressSaved) std::fprintf(stderr, "%s: no picture of the progress dialog\n", argv[0]);
  if (!alertSaved) std::fprintf(stderr, "%s: no picture of the alert\n", argv[0]);
  if (!chooserSaved) std::fprintf(stderr, "%s: no picture of the chooser\n", argv[0]);
  std::error_code ignored;
  std::filesystem::remove_all(gFolder, ignored);
  return progressSaved && alertSaved && chooserSaved ? 0 : 1;
}
