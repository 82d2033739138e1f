// SPDX-License-Identifier: GPL-3.0-or-later
// The progress dialog's Pause button on the Qt screen, in the whole
// program's USB job: beside Cancel, pressed by a click and by P, titled
// "Resume" while the job is paused, the state line saying "Paused", and no
// byte to the cutter until the job goes on.
#include "MacMemory.h"
#include "SimpleApp.h"
#include "emulated_usb.h"
#include "program_window.h"
#include "running_program.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <chrono>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;

platform::screen::qt::ProgramWindow* Dialog() {
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    auto* window = qobject_cast<platform::screen::qt::ProgramWindow*>(widget);
    if (window != nullptr && window->isVisible()) return window;
  }
  return nullptr;
}

QPushButton* Button(const QWidget& dialog, const QString& title) {
  for (QPushButton* button : dialog.findChildren<QPushButton*>()) {
    if (button->text() == title) return button;
  }
  return nullptr;
}

bool ShowsText(const QWidget& dialog, const QString& text) {
  for (QLabel* label : dialog.findChildren<QLabel*>()) {
    if (label->text() == text) return true;
  }
  return false;
}

// What the test saw at each of its looks at the dialog.
struct Look {
  bool dialog = false;
  bool pauseButton = false;
  bool resumeButton = false;
  bool pausedLine = false;
  std::size_t arrived = 0;
};

TEST(PauseDialogOnQt, TheButtonAndPHoldTheJobAndItsTitleSaysResume) {
  support::EmulatedUsb usb;
  support::EmulatedCutter& cutter = usb.Add(support::RolandCutter());
  // 256 writes of 20 ms: the job runs for some seconds unless paused.
  cutter.SetLatency(20ms);
  plotfeed::testing::RunningProgram program;
  SimpleApp& app = program.app();
  ASSERT_EQ(app.currentUSBDevice, 0);

  QRect cancelFrame;
  QRect pauseFrame;
  std::vector<Look> looks;
  auto look = [&] {
    Look seen;
    seen.arrived = cutter.Bytes().size();
    if (platform::screen::qt::ProgramWindow* dialog = Dialog()) {
      seen.dialog = true;
      seen.pauseButton = Button(*dialog, "Pause") != nullptr;
      seen.resumeButton = Button(*dialog, "Resume") != nullptr;
      seen.pausedLine = ShowsText(*dialog, "Paused");
    }
    looks.push_back(seen);
  };
  // Each step after the one before, once the screen has had time to draw:
  // the click on Pause, a look, a look while held, P to go on, a look, P to
  // pause again, a look, Escape.
  std::vector<std::function<void()>> steps = {
      [&] {
        platform::screen::qt::ProgramWindow* dialog = Dialog();
        if (dialog == nullptr) return;
        QPushButton* cancel = Button(*dialog, "Cancel");
        QPushButton* pause = Button(*dialog, "Pause");
        if (cancel == nullptr || pause == nullptr) return;
        cancelFrame = cancel->geometry();
        pauseFrame = pause->geometry();
        QTest::mouseClick(pause, Qt::LeftButton);
      },
      look,
      look,
      [&] {
        if (platform::screen::qt::ProgramWindow* dialog = Dialog()) QTest::keyClick(dialog->windowHandle(), Qt::Key_P);
      },
      look,
      [&] {
        if (platform::screen::qt::ProgramWindow* dialog = Dialog()) QTest::keyClick(dialog->windowHandle(), Qt::Key_P);
      },
      look,
      look,
      [&] {
        if (platform::screen::qt::ProgramWindow* dialog = Dialog())
          QTest::keyClick(dialog->windowHandle(), Qt::Key_Escape);
      },
  };
  std::function<void(std::size_t)> run = [&](std::size_t step) {
    if (step >= steps.size()) return;
    QTimer::singleShot(400, qApp, [&, step] {
      steps[step]();
      run(step + 1);
    });
  };
  run(0);
  // A bound on the whole job: a cancel that never comes fails, not hangs.
  QTimer::singleShot(15000, qApp, [] {
    if (platform::screen::qt::ProgramWindow* shown = Dialog()) QTest::keyClick(shown->windowHandle(), Qt::Key_Escape);
  });
  constexpr Size kSize = 65536;
  Handle data = NewHandle(kSize);
  ASSERT_NE(data, nullptr);
  for (Size i = 0; i < kSize; ++i) (*data)[i] = char(i % 251);
  CFStringRef title = CFStringCreateWithCString(kCFAllocatorDefault, "held.plt", kCFStringEncodingUTF8);
  app.DoSendUSBData(data, title);
  CFRelease(title);
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(kSize));
  std::memcpy(bytes.data(), *data, bytes.size());
  DisposeHandle(data);

  ASSERT_FALSE(pauseFrame.isNull()) << "no Pause button beside Cancel";
  // Beside Cancel: on its line, on its left, apart from it.
  EXPECT_EQ(pauseFrame.top(), cancelFrame.top());
  EXPECT_LT(pauseFrame.right(), cancelFrame.left());
  ASSERT_EQ(looks.size(), 5u) << "the job ended before the steps";
  // Paused by the click: "Resume", "Paused", and nothing arrives between
  // the looks.
  for (int i : {0, 1}) {
    EXPECT_TRUE(looks[i].dialog) << i;
    EXPECT_TRUE(looks[i].resumeButton) << i;
    EXPECT_FALSE(looks[i].pauseButton) << i;
    EXPECT_TRUE(looks[i].pausedLine) << i;
  }
  EXPECT_EQ(looks[1].arrived, looks[0].arrived) << "bytes went while paused";
  // P went on: "Pause" again, and bytes move.
  EXPECT_TRUE(looks[2].pauseButton);
  EXPECT_FALSE(looks[2].pausedLine);
  EXPECT_GT(looks[2].arrived, looks[1].arrived) << "the job did not go on";
  // P paused it again.
  EXPECT_TRUE(looks[3].resumeButton);
  EXPECT_TRUE(looks[3].pausedLine);
  EXPECT_EQ(looks[4].arrived, looks[3].arrived) << "bytes went while paused";
  // Escape stopped it where it was held, with what arrived counted.
  EXPECT_TRUE(app.lastJobCancelled);
  const std::vector<std::uint8_t> arrived = cutter.Bytes();
  EXPECT_EQ(arrived.size(), looks[4].arrived);
  EXPECT_EQ(app.lastJobBytesSent, arrived.size());
  EXPECT_LT(arrived.size(), bytes.size());
  EXPECT_TRUE(std::equal(arrived.begin(), arrived.end(), bytes.begin()));
  EXPECT_EQ(cutter.InFlight(), 0);
}

}  // namespace
