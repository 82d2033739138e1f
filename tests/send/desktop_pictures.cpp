// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop_pictures.h"

#include "SimpleApp.h"
#include "testbed.h"

#include <QApplication>
#include <QFileDialog>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include "chooser_answer.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace support {

using namespace std::chrono_literals;

bool PicturesCanStart(int argc, char** argv, int pictures, const char* names) {
  if (argc != pictures + 1) {
    std::fprintf(stderr, "usage: %s %s\n", argv[0], names);
    return false;
  }
  if (!InMockEnvironment()) {
    std::fprintf(stderr, "%s: run under libumockdev-preload.so.0\n", argv[0]);
    return false;
  }
  return true;
}

UsbDeviceModel VinylCutter() {
  UsbDeviceModel roland = RolandCutter();
  roland.productName = "Vinyl Cutter";
  return roland;
}

bool ChoseTheCutter(const SimpleApp& app, const char* self) {
  if (app.currentUSBDevice == 0) return true;
  std::fprintf(stderr, "%s: the emulated cutter was not found\n", self);
  return false;
}

void StartWatchdog(QTimer& watchdog, std::chrono::seconds limit, const char* self) {
  watchdog.setSingleShot(true);
  QObject::connect(&watchdog, &QTimer::timeout, [self, limit] {
    std::fprintf(stderr, "%s: no pictures after %lld s\n", self, static_cast<long long>(limit.count()));
    std::_Exit(1);
  });
  watchdog.start(limit);
}

std::string WriteSignVinylJob() {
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

QWidget* ShownWindow(const QString& title) {
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (widget->isVisible() && widget->windowTitle() == title && qobject_cast<QFileDialog*>(widget) == nullptr)
      return widget;
  return nullptr;
}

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
  TypeAndOpen(*chooser, path);
  return true;
}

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

}  // namespace support
