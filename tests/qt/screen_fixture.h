// SPDX-License-Identifier: GPL-3.0-or-later
// A Qt screen on the offscreen platform with a recording sink and a small
// menu bar: a first menu, a Send menu with a disabled item and a key
// equivalent, and a Settings menu whose item leads to a submenu.
#pragma once

#include "qt_screen.h"
#include "recording_sink.h"

#include <gtest/gtest.h>

#include <QMenu>
#include <QMenuBar>

#include <chrono>
#include <functional>
#include <memory>

namespace plotfeed_test {

inline constexpr short kAppleMenu = 1;
inline constexpr short kSendMenu = 128;
inline constexpr short kSettingsMenu = 129;
inline constexpr short kBaudMenu = 201;

inline long Choice(short menu, short item) { return (long(menu) << 16) | item; }

platform::screen::MenuBarModel SampleMenuBar();

class ScreenTest : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  QMenuBar& bar() { return screen_->main_window().bar(); }
  QWindow& main_window() { return *screen_->main_window().windowHandle(); }
  // The centre of a bar title, in the main window's and in global coordinates.
  QPoint TitleInWindow(int index);
  Point TitleGlobal(int index);
  // Runs the screen's loop for a short moment so queued input is delivered.
  void Pump(std::chrono::milliseconds time = std::chrono::milliseconds(20));
  // Runs `step` from inside the next nested loop (a menu, an alert).
  void WhenNested(std::function<void()> step);

  RecordingSink sink_;
  std::unique_ptr<platform::screen::qt::QtScreen> screen_;
  platform::screen::MenuBarModel model_ = SampleMenuBar();
};

// The menu that is open now, or null.
QMenu* OpenMenu();

}  // namespace plotfeed_test
