// SPDX-License-Identifier: GPL-3.0-or-later
// Progress items on the Qt screen are painted at most once a frame, from the
// event loop, never inside UpdateItem; the last value given is always the
// one painted, also when the window goes right after it.
#include "screen_fixture.h"

#include <QEvent>
#include <QLabel>
#include <QProgressBar>
#include <QTest>

#include <chrono>
#include <vector>

namespace plotfeed_test {
namespace {

using platform::screen::DialogItemModel;
using platform::screen::ItemKind;
using platform::screen::WindowModel;
using std::chrono::milliseconds;
using std::chrono::steady_clock;

constexpr platform::screen::WindowId kWindow = 9;
constexpr int kBarItem = 2;
constexpr int kTextItem = 3;
constexpr long kTotal = 4096;

// What each item looked like whenever Qt painted it.
class PaintRecorder : public QObject {
 public:
  std::vector<int> bar_values;
  std::vector<QString> texts;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint) {
      if (auto* bar = qobject_cast<QProgressBar*>(watched)) bar_values.push_back(bar->value());
      if (auto* label = qobject_cast<QLabel*>(watched)) texts.push_back(label->text());
    }
    return false;
  }
};

class PaintPacingTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    model_window_.id = kWindow;
    model_window_.title = "Sending job.plt";
    model_window_.bounds = Rect{100, 120, 200, 420};
    model_window_.variant = 5;
    model_window_.items = {
        DialogItemModel{ItemKind::kButton, Rect{60, 220, 80, 290}, "Cancel"},
        DialogItemModel{ItemKind::kProgressBar, Rect{20, 10, 36, 290}, "", 0, 0, kTotal},
        DialogItemModel{ItemKind::kStaticText, Rect{40, 10, 56, 290}, "0 bytes of 4096 bytes"},
    };
    screen_->ShowWindow(model_window_);
    auto* dialog = screen_->window(kWindow);
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    Pump();
    dialog->findChild<QProgressBar*>()->installEventFilter(&recorder_);
    dialog->findChild<QLabel*>()->installEventFilter(&recorder_);
  }

  // One progress update as the dialog makes it: the bar, then the text.
  void Update(long done) {
    model_window_.items[kBarItem - 1].value = done;
    model_window_.items[kTextItem - 1].text = Text(done).toStdString();
    screen_->UpdateItem(model_window_, kBarItem);
    screen_->UpdateItem(model_window_, kTextItem);
  }
  static QString Text(long done) { return QString("%1 bytes of %2 bytes").arg(done).arg(kTotal); }

  // Runs the loop until both items were last painted showing `done`; false
  // when that has not happened within a bound no healthy run comes near.
  bool PumpUntilShown(long done) {
    const auto bound = steady_clock::now() + std::chrono::seconds(5);
    while (steady_clock::now() < bound) {
      if (LastPainted(done)) return true;
      screen_->Wait({}, steady_clock::now() + milliseconds(5));
    }
    return LastPainted(done);
  }
  bool LastPainted(long done) const {
    return !recorder_.bar_values.empty() && recorder_.bar_values.back() == done && !recorder_.texts.empty() &&
           recorder_.texts.back() == Text(done);
  }
  std::size_t Paints() const { return recorder_.bar_values.size() + recorder_.texts.size(); }

  WindowModel model_window_;
  PaintRecorder recorder_;
};

TEST_F(PaintPacingTest, UpdatesPaintNothingUntilTheLoopRuns) {
  for (long done = 1; done <= kTotal; ++done) Update(done);
  EXPECT_EQ(Paints(), 0u) << "UpdateItem painted inside the call";

  ASSERT_TRUE(PumpUntilShown(kTotal));
  // The whole burst is one frame.
  EXPECT_EQ(recorder_.bar_values.size(), 1u);
  EXPECT_EQ(recorder_.texts.size(), 1u);
}

// A job's pattern: an update after every chunk, then a short turn of the
// loop while the write is in flight. Paints follow the frames, not the chunks.
TEST_F(PaintPacingTest, UpdatesBetweenShortWaitsPaintAtMostOnceAFrame) {
  const auto start = steady_clock::now();
  for (long done = 16; done <= kTotal; done += 16) {
    Update(done);
    screen_->Wait({}, steady_clock::now() + milliseconds(1));
  }
  const auto elapsed = steady_clock::now() - start;
  const auto frames = std::size_t(elapsed / platform::screen::qt::FramePacer::kFrame) + 2;
  EXPECT_LE(recorder_.bar_values.size(), frames) << "256 updates in " << (elapsed / milliseconds(1)) << " ms";
  EXPECT_LE(recorder_.texts.size(), frames);
  EXPECT_FALSE(recorder_.bar_values.empty()) << "nothing was painted while the updates came";

  ASSERT_TRUE(PumpUntilShown(kTotal));
}

struct LastValueCase {
  const char* name;
  bool pump_before_dispose;
};

class LastValueTest : public PaintPacingTest, public testing::WithParamInterface<LastValueCase> {};

// The dialog closes straight after the job's last update, often within the
// same frame as the one before: that last value is still what was painted.
TEST_P(LastValueTest, IsPaintedBeforeTheWindowGoes) {
  Update(1000);
  ASSERT_TRUE(PumpUntilShown(1000));
  Update(2000);
  Update(kTotal);
  if (GetParam().pump_before_dispose) {
    ASSERT_TRUE(PumpUntilShown(kTotal));
  }
  screen_->DisposeWindow(kWindow);
  EXPECT_EQ(screen_->window(kWindow), nullptr);
  EXPECT_TRUE(LastPainted(kTotal)) << "last bar value painted: "
                                   << (recorder_.bar_values.empty() ? -1 : recorder_.bar_values.back());
  Pump();
}

INSTANTIATE_TEST_SUITE_P(Cases, LastValueTest,
                         testing::Values(LastValueCase{"AfterAFrame", true}, LastValueCase{"DisposedAtOnce", false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace plotfeed_test
