// SPDX-License-Identifier: GPL-3.0-or-later
// A signal that asks the program to end closes whatever nested loop the Qt
// screen runs (a menu, an alert, the file chooser), and leaves the signal's
// byte for the Toolbox to serve.
#include "screen_fixture.h"

#include <QApplication>
#include <QTimer>

#include <fcntl.h>
#include <unistd.h>

#include <functional>

namespace plotfeed_test {
namespace {

using platform::screen::AlertModel;
using platform::screen::ChooserOptions;

class SignalScreenTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    ASSERT_EQ(pipe2(pipe_, O_CLOEXEC | O_NONBLOCK), 0);
    screen_->WatchSignals(pipe_[0]);
  }
  void TearDown() override {
    ScreenTest::TearDown();
    close(pipe_[0]);
    close(pipe_[1]);
  }

  // Runs `nested` with a signal's byte written once its loop runs. True when
  // the loop was running then and ended before a watchdog had to close it.
  bool EndsOnSignal(const std::function<void()>& nested) {
    bool closedByWatchdog = false;
    bool wasOpen = false;
    QTimer::singleShot(0, qApp, [this, &wasOpen] {
      wasOpen = QApplication::activePopupWidget() != nullptr || QApplication::activeModalWidget() != nullptr;
      ASSERT_EQ(write(pipe_[1], "q", 1), 1);
    });
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [&closedByWatchdog] {
      closedByWatchdog = true;
      while (QWidget* popup = QApplication::activePopupWidget()) popup->close();
      if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
    });
    watchdog.start(3000);
    nested();
    EXPECT_TRUE(wasOpen) << "nothing was open when the signal came";
    return wasOpen && !closedByWatchdog;
  }

  // The byte is still there for the Toolbox: the screen never reads it.
  bool ByteLeft() {
    char byte = 0;
    return read(pipe_[0], &byte, 1) == 1;
  }

  int pipe_[2] = {-1, -1};
};

TEST_F(SignalScreenTest, AnAlertEndsAsIfEscapeWerePressed) {
  short pressed = 0;
  EXPECT_TRUE(EndsOnSignal([&] {
    pressed = screen_->RunAlert(AlertModel{"Plotfeed", {"Send the job?"}, {"Send", "Cancel"}});
  }));
  EXPECT_EQ(pressed, 2);
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  EXPECT_TRUE(ByteLeft());
}

TEST_F(SignalScreenTest, TheFileChooserEndsWithNoFile) {
  std::optional<std::string> chosen = "not asked";
  EXPECT_TRUE(EndsOnSignal([&] { chosen = screen_->ChooseFile(ChooserOptions{"Choose a job"}); }));
  EXPECT_EQ(chosen, std::nullopt);
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  EXPECT_TRUE(ByteLeft());
}

TEST_F(SignalScreenTest, AnOpenMenuClosesWithNoChoice) {
  long choice = -1;
  EXPECT_TRUE(EndsOnSignal([&] { choice = screen_->TrackMenu(model_, TitleGlobal(1)); }));
  EXPECT_EQ(choice, 0);
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
  EXPECT_TRUE(ByteLeft());
}

// Without a signal the nested loops are left alone: the watch does not end
// an alert on its own.
TEST_F(SignalScreenTest, NoSignalLeavesTheAlertToTheUser) {
  short pressed = 0;
  QTimer::singleShot(300, qApp, [] {
    if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
  });
  pressed = screen_->RunAlert(AlertModel{"Plotfeed", {"Send the job?"}, {"Send", "Cancel"}});
  EXPECT_EQ(pressed, 2);
  EXPECT_FALSE(ByteLeft());
}

}  // namespace
}  // namespace plotfeed_test
