// SPDX-License-Identifier: GPL-3.0-or-later
// Wait ends on input, on a ready descriptor and at its deadline. Bounds are
// generous: these check that a wait ends for the right reason, not how fast.
#include "screen_fixture.h"

#include <QTest>
#include <QTimer>

#include <fcntl.h>
#include <unistd.h>

namespace plotfeed_test {
namespace {

using std::chrono::milliseconds;
using std::chrono::steady_clock;

class WaitTest : public ScreenTest {
 protected:
  // The order matters: Pump delivers what start-up left queued, and only then is the sink cleared.
  // Otherwise a late event could end a wait early or be counted as the case's own.
  void SetUp() override {
    ScreenTest::SetUp();
    ASSERT_EQ(pipe2(pipe_, O_CLOEXEC | O_NONBLOCK), 0);
    Pump();  // start-up's own events
    sink_.events.clear();
    sink_.apple_events.clear();
  }
  void TearDown() override {
    close(pipe_[0]);
    close(pipe_[1]);
    ScreenTest::TearDown();
  }
  // Wait fills in `revents` through the span, so callers check their own array afterwards. The
  // result is rounded down to whole milliseconds, so 100 means that at least 100 ms went by.
  milliseconds TimedWait(std::span<pollfd> fds, milliseconds limit) {
    const auto start = steady_clock::now();
    screen_->Wait(fds, start + limit);
    return std::chrono::duration_cast<milliseconds>(steady_clock::now() - start);
  }

  int pipe_[2] = {-1, -1};
};

// The limit is 10 s but the bound is 5 s, so a wait that ended at its deadline cannot pass. The
// cases below use the same pair.
TEST_F(WaitTest, EndsWhenADescriptorBecomesReady) {
  QTimer::singleShot(50, qApp, [this] { ASSERT_EQ(write(pipe_[1], "x", 1), 1); });
  pollfd fds[] = {{pipe_[0], POLLIN, 0}};
  EXPECT_LT(TimedWait(fds, milliseconds(10000)), milliseconds(5000));
  EXPECT_TRUE(fds[0].revents & POLLIN);
}

TEST_F(WaitTest, ReadyDescriptorEndsItAtOnce) {
  ASSERT_EQ(write(pipe_[1], "x", 1), 1);
  // As with poll, an entry with a negative descriptor is ignored and its `revents` stays 0, while
  // the entries after it still count.
  pollfd fds[] = {{-1, POLLIN, 0}, {pipe_[0], POLLIN, 0}};
  EXPECT_LT(TimedWait(fds, milliseconds(10000)), milliseconds(5000));
  EXPECT_TRUE(fds[1].revents & POLLIN);
  EXPECT_EQ(fds[0].revents, 0);
}

TEST_F(WaitTest, SameDescriptorTwiceIsReportedInBothPlaces) {
  QTimer::singleShot(50, qApp, [this] { ASSERT_EQ(write(pipe_[1], "x", 1), 1); });
  // The entries ask for different events on one descriptor. Each must get its own `revents`;
  // reporting only the first or the last would fail.
  pollfd fds[] = {{pipe_[0], POLLIN, 0}, {pipe_[0], POLLIN | POLLPRI, 0}};
  EXPECT_LT(TimedWait(fds, milliseconds(10000)), milliseconds(5000));
  EXPECT_TRUE(fds[0].revents & POLLIN);
  EXPECT_TRUE(fds[1].revents & POLLIN);
}

TEST_F(WaitTest, EndsOnInput) {
  QTimer::singleShot(50, qApp, [this] { QTest::keyClick(&main_window(), Qt::Key_Period, Qt::ControlModifier); });
  pollfd fds[] = {{pipe_[0], POLLIN, 0}};
  EXPECT_LT(TimedWait(fds, milliseconds(10000)), milliseconds(5000));
  EXPECT_EQ(sink_.OfKind(keyDown).size(), 1u);
  // The pipe stayed empty, so it was the key and not the descriptor that ended the wait.
  EXPECT_EQ(fds[0].revents, 0);
}

TEST_F(WaitTest, EndsAtTheDeadlineAndNotBefore) {
  pollfd fds[] = {{pipe_[0], POLLIN, 0}};
  const milliseconds waited = TimedWait(fds, milliseconds(100));
  EXPECT_GE(waited, milliseconds(100));
  EXPECT_LT(waited, milliseconds(3000));
  EXPECT_EQ(fds[0].revents, 0);
  // A deadline already passed still lets the window system have its turn.
  EXPECT_LT(TimedWait({}, milliseconds(0)), milliseconds(3000));
}

TEST_F(WaitTest, DeferredDeletesHappen) {
  QPointer<QObject> doomed = new QObject;
  // deleteLater only queues the deletion. The QPointer turns null when the object is really
  // destroyed, so this shows that even a wait whose deadline has passed handles queued deletes.
  doomed->deleteLater();
  TimedWait({}, milliseconds(0));
  EXPECT_TRUE(doomed.isNull());
}

}  // namespace
}  // namespace plotfeed_test
