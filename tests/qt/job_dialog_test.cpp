// SPDX-License-Identifier: GPL-3.0-or-later
// The whole program's USB job on the Qt screen, with the main window moved
// away from where the desktop centres windows: the progress dialog opens
// over the main window as its transient child, and Ctrl+Q during the job
// adds the line that says the program quits once the job has been sent.
#include "CUSBMacOSX.h"
#include "MacMemory.h"
#include "MacWindows.h"
#include "QuitAfterTransferNote.h"
#include "SimpleApp.h"
#include "emulated_usb.h"
#include "program_window.h"
#include "running_program.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <cstdlib>

namespace {

QMainWindow* MainWindow() {
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (auto* main = qobject_cast<QMainWindow*>(widget)) return main;
  }
  return nullptr;
}

platform::screen::qt::ProgramWindow* Dialog() {
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    auto* window = qobject_cast<platform::screen::qt::ProgramWindow*>(widget);
    if (window != nullptr && window->isVisible()) return window;
  }
  return nullptr;
}

int QuitLines(const QWidget& dialog) {
  int lines = 0;
  for (QLabel* label : dialog.findChildren<QLabel*>()) lines += label->text() == QString(kQuitAfterTransferText);
  return lines;
}

TEST(JobDialogOnQt, OpensOverTheMainWindowAndSaysThatAQuitWaitsForTheJob) {
  support::EmulatedUsb usb;
  support::EmulatedCutter& cutter = usb.Add(support::RolandCutter());
  // The first write stays in flight: the job runs until it is cancelled.
  cutter.HoldEveryWrite(true);
  plotfeed::testing::RunningProgram program;
  SimpleApp& app = program.app();
  ASSERT_EQ(app.currentUSBDevice, 0);
  QMainWindow* main = MainWindow();
  ASSERT_NE(main, nullptr);
  main->move(40, 380);
  QTest::qWait(20);

  QRect mainFrame;
  QRect dialogFrame;
  bool transientChild = false;
  int linesBefore = -1;
  int linesAfter = -1;
  int heightBefore = 0;
  int heightAfter = 0;
  QTimer::singleShot(200, qApp, [&] {
    platform::screen::qt::ProgramWindow* dialog = Dialog();
    if (dialog == nullptr) return;
    mainFrame = main->frameGeometry();
    dialogFrame = dialog->frameGeometry();
    transientChild = dialog->windowHandle() && dialog->windowHandle()->transientParent() == main->windowHandle();
    linesBefore = QuitLines(*dialog);
    heightBefore = dialog->height();
    QTest::keyClick(dialog->windowHandle(), Qt::Key_Q, Qt::ControlModifier);
    QTimer::singleShot(200, qApp, [&] {
      if (platform::screen::qt::ProgramWindow* shown = Dialog()) {
        linesAfter = QuitLines(*shown);
        heightAfter = shown->height();
        QTest::keyClick(shown->windowHandle(), Qt::Key_Escape);
      }
    });
  });
  // A bound on the whole job: a cancel that never comes fails, not hangs.
  QTimer::singleShot(8000, qApp, [] {
    if (platform::screen::qt::ProgramWindow* shown = Dialog()) QTest::keyClick(shown->windowHandle(), Qt::Key_Escape);
  });
  Handle data = NewHandle(4096);
  ASSERT_NE(data, nullptr);
  CFStringRef title = CFStringCreateWithCString(kCFAllocatorDefault, "held.plt", kCFStringEncodingUTF8);
  app.DoSendUSBData(data, title);
  CFRelease(title);
  DisposeHandle(data);

  ASSERT_FALSE(dialogFrame.isNull()) << "the dialog was not up";
  EXPECT_TRUE(transientChild);
  const QPoint off = dialogFrame.center() - mainFrame.center();
  EXPECT_LE(std::abs(off.x()), 2) << "dialog at " << dialogFrame.x() << "," << dialogFrame.y();
  EXPECT_LE(std::abs(off.y()), 12) << "dialog at " << dialogFrame.x() << "," << dialogFrame.y();
  EXPECT_EQ(linesBefore, 0);
  EXPECT_EQ(linesAfter, 1);
  EXPECT_GT(heightAfter, heightBefore);
  EXPECT_TRUE(app.quitPending);
  EXPECT_EQ(cutter.InFlight(), 0);
}

}  // namespace
