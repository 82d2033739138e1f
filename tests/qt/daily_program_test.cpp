// SPDX-License-Identifier: GPL-3.0-or-later
// The whole program on the Qt screen against an emulated cutter, used as a
// person would through a day: a job through the file chooser, Ctrl+R sends
// it again, a file dropped on the window is sent, and the History window
// sends a chosen job again. Each arrives whole at the cutter.
#include "SimpleApp.h"
#include "emulated_usb.h"
#include "qt_screen.h"
#include "running_program.h"
#include "toolbox/toolbox.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDropEvent>
#include <QFileDialog>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include "chooser_answer.h"

#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes WriteJob(const std::string& path, std::size_t size) {
  Bytes bytes(size);
  for (std::size_t i = 0; i < size; ++i) bytes[i] = std::uint8_t(i * 13 + i / 256);
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(size));
  return bytes;
}

Bytes Padded(Bytes bytes) {
  bytes.resize((bytes.size() + 31) / 32 * 32, 0);
  return bytes;
}

std::string Folder() {
  const char* dir = std::getenv("TMPDIR");
  return dir != nullptr && *dir != '\0' ? dir : "/tmp";
}

class DailyProgramOnQt : public testing::Test {
 protected:
  DailyProgramOnQt() : cutter(usb.Add(support::RolandCutter())) {}

  platform::screen::qt::MainWindow& Main() {
    return static_cast<platform::screen::qt::QtScreen&>(platform::toolbox::TheScreen()).main_window();
  }

  // The main loop, with `step` run every 20 ms until it says it is done
  // (then Ctrl+Q); bounded at 20 s.
  void RunLoop(const std::function<bool()>& step) {
    bool quitting = false;
    QTimer ticks;
    QObject::connect(&ticks, &QTimer::timeout, [&] {
      if (!quitting && step()) {
        quitting = true;
        QTest::keyClick(Main().windowHandle(), Qt::Key_Q, Qt::ControlModifier);
      }
    });
    ticks.start(20);
    QTimer bound;
    bound.setSingleShot(true);
    QObject::connect(&bound, &QTimer::timeout, [&] {
      ADD_FAILURE() << "the loop had not ended after 20 s";
      app.quitRequested = true;
      // Whatever nested loop holds it ends too: Escape for a job's dialog,
      // a rejection for Qt's own, and the menus close.
      if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
      if (QWidget* modal = QApplication::activeModalWidget()) {
        QTest::keyClick(modal->windowHandle(), Qt::Key_Escape);
        if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->reject();
      }
    });
    bound.start(20000);
    app.quitRequested = false;
    app.MainEventLoop();
  }

  bool NoModal() const { return QApplication::activeModalWidget() == nullptr; }

  support::EmulatedUsb usb;
  support::EmulatedCutter& cutter;
  plotfeed::testing::RunningProgram program;
  SimpleApp& app = program.app();
};

TEST_F(DailyProgramOnQt, AJobSentAgainByKeyADroppedFileAndOneFromTheHistoryEachArriveWhole) {
  const std::string signPath = Folder() + "/sign.plt";
  const std::string dropPath = Folder() + "/dropped.plt";
  const Bytes sign = WriteJob(signPath, 1000);
  const Bytes dropped = WriteJob(dropPath, 700);

  // The first job through the chooser, its name typed.
  int phase = 0;
  RunLoop([&] {
    if (phase == 0) {
      QTest::keyClick(Main().windowHandle(), Qt::Key_U, Qt::ControlModifier);
      phase = 1;
    } else if (phase == 1) {
      auto* chooser = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      if (chooser == nullptr || !chooser->isVisible()) return false;
      support::TypeAndOpen(*chooser, signPath);
      phase = 2;
    }
    return phase == 2 && NoModal() && cutter.Bytes().size() >= 1024;
  });
  Bytes expected = Padded(sign);
  ASSERT_EQ(cutter.Bytes(), expected);

  // Ctrl+R: the same file again, with no chooser.
  bool chooserShown = false;
  RunLoop([&, sent = false]() mutable {
    if (!sent) {
      QTest::keyClick(Main().windowHandle(), Qt::Key_R, Qt::ControlModifier);
      sent = true;
    }
    if (qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) chooserShown = true;
    return NoModal() && cutter.Bytes().size() >= 2048;
  });
  expected.insert(expected.end(), expected.begin(), expected.begin() + 1024);
  EXPECT_EQ(cutter.Bytes(), expected);
  EXPECT_FALSE(chooserShown);

  // A drop on the main window.
  RunLoop([&, dropped_ = false]() mutable {
    if (!dropped_) {
      QMimeData data;
      data.setUrls({QUrl::fromLocalFile(QString::fromStdString(dropPath))});
      const QPoint at(Main().width() / 2, Main().height() / 2);
      QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(&Main(), &enter);
      QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(&Main(), &drop);
      dropped_ = true;
    }
    return NoModal() && cutter.Bytes().size() >= 2048 + 704;
  });
  const Bytes droppedPadded = Padded(dropped);
  expected.insert(expected.end(), droppedPadded.begin(), droppedPadded.end());
  EXPECT_EQ(cutter.Bytes(), expected);

  // F10 opens the Plotfeed menu, whose second item is the History window:
  // it lists the three jobs, newest first; Send Again on the oldest, the
  // first sign.plt.
  QStringList rows;
  RunLoop([&, phase = 0]() mutable {
    if (phase == 0) {
      QTest::keyClick(Main().windowHandle(), Qt::Key_F10);
      phase = 1;
    } else if (phase == 1) {
      QWidget* menu = QApplication::activePopupWidget();
      if (menu == nullptr || !menu->isVisible()) return false;
      QTest::keyClick(menu->windowHandle(), Qt::Key_Down);
      QTest::keyClick(menu->windowHandle(), Qt::Key_Down);
      QTest::keyClick(menu->windowHandle(), Qt::Key_Return);
      phase = 2;
    } else if (phase == 2) {
      QWidget* dialog = QApplication::activeModalWidget();
      if (dialog == nullptr || !dialog->windowTitle().startsWith(QStringLiteral("History"))) return false;
      auto* list = dialog->findChild<QListWidget*>();
      for (int i = 0; i < list->count(); ++i) rows << list->item(i)->text();
      list->setCurrentRow(2);
      dialog->findChildren<QPushButton*>().front()->click();
      phase = 3;
    }
    return phase == 3 && NoModal() && cutter.Bytes().size() >= 2048 + 704 + 1024;
  });
  ASSERT_EQ(rows.size(), 3) << rows.join(u'\n').toStdString();
  EXPECT_TRUE(rows[0].contains(QStringLiteral("dropped.plt"))) << rows[0].toStdString();
  EXPECT_TRUE(rows[2].contains(QStringLiteral("sign.plt"))) << rows[2].toStdString();
  expected.insert(expected.end(), expected.begin(), expected.begin() + 1024);
  EXPECT_EQ(cutter.Bytes(), expected);
}

}  // namespace
