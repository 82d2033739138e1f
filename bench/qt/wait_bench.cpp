// SPDX-License-Identifier: GPL-3.0-or-later
// The Qt screen's Wait: what an idle loop costs, and how soon a wait ends
// once a descriptor is ready or input is posted from elsewhere.
//
// IdleWait: each iteration is one wait of 4 ticks (the program's main loop);
// the CPU column over the Time column is the share of a core it uses.
// WakeOnDescriptor / WakeOnPostedKey: manual time from the moment another
// thread makes the descriptor ready (or posts a key to the main window) to
// the moment Wait returns.
// StartToMainWindowShown: from making the screen (and with it the
// QApplication) to its main window being exposed, then torn down again.
#include "qt_screen.h"

#include <benchmark/benchmark.h>

#include <QKeyEvent>
#include <QWindow>

#include <chrono>
#include <fcntl.h>
#include <thread>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

class NoSink : public platform::screen::InputSink {
 public:
  void PostEvent(const EventRecord&) override { ++events; }
  void PostAppleEvent(FourCharCode, std::vector<std::string>) override {}
  void WindowMoved(platform::screen::WindowId, const Rect&) override {}
  int events = 0;
};

struct Screen {
  NoSink sink;
  std::unique_ptr<platform::screen::qt::QtScreen> qt{
      static_cast<platform::screen::qt::QtScreen*>(platform::screen::MakeScreen(sink).release())};
  Screen() {
    // Start-up's own events first.
    for (int i = 0; i < 5; ++i) qt->Wait({}, Clock::now() + std::chrono::milliseconds(10));
  }
};

void IdleWait(benchmark::State& state) {
  Screen screen;
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return state.SkipWithError("pipe");
  pollfd watched[] = {{fds[0], POLLIN, 0}};
  for (auto _ : state) screen.qt->Wait(watched, Clock::now() + std::chrono::microseconds(1000000 * 4 / 60));
  close(fds[0]);
  close(fds[1]);
}
BENCHMARK(IdleWait)->MeasureProcessCPUTime()->Iterations(30)->Unit(benchmark::kMillisecond);

void WakeOnDescriptor(benchmark::State& state) {
  Screen screen;
  int fds[2];
  if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) return state.SkipWithError("pipe");
  for (auto _ : state) {
    pollfd watched[] = {{fds[0], POLLIN, 0}};
    Clock::time_point made_ready;
    std::thread writer([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      made_ready = Clock::now();
      [[maybe_unused]] ssize_t n = write(fds[1], "x", 1);
    });
    screen.qt->Wait(watched, Clock::now() + std::chrono::seconds(2));
    const auto returned = Clock::now();
    writer.join();
    char byte;
    [[maybe_unused]] ssize_t n = read(fds[0], &byte, 1);
    state.SetIterationTime(std::chrono::duration<double>(returned - made_ready).count());
  }
  close(fds[0]);
  close(fds[1]);
}
BENCHMARK(WakeOnDescriptor)->UseManualTime()->Iterations(50)->Unit(benchmark::kMicrosecond);

void WakeOnPostedKey(benchmark::State& state) {
  Screen screen;
  QWidget* target = &screen.qt->main_window();
  for (auto _ : state) {
    const int before = screen.sink.events;
    Clock::time_point posted;
    // Made here: a key event made on another thread registers its input device there.
    auto* key = new QKeyEvent(QEvent::KeyPress, Qt::Key_Period, Qt::ControlModifier);
    std::thread poster([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      posted = Clock::now();
      QCoreApplication::postEvent(target, key);
    });
    screen.qt->Wait({}, Clock::now() + std::chrono::seconds(2));
    const auto returned = Clock::now();
    poster.join();
    if (screen.sink.events == before) return state.SkipWithError("the key did not arrive");
    state.SetIterationTime(std::chrono::duration<double>(returned - posted).count());
  }
}
BENCHMARK(WakeOnPostedKey)->UseManualTime()->Iterations(50)->Unit(benchmark::kMicrosecond);

void StartToMainWindowShown(benchmark::State& state) {
  for (auto _ : state) {
    NoSink sink;
    auto screen = platform::screen::MakeScreen(sink);
    auto& qt = static_cast<platform::screen::qt::QtScreen&>(*screen);
    const auto give_up = Clock::now() + std::chrono::seconds(5);
    while (!(qt.main_window().windowHandle() && qt.main_window().windowHandle()->isExposed()) &&
           Clock::now() < give_up) {
      qt.Wait({}, Clock::now() + std::chrono::milliseconds(5));
    }
    if (!qt.main_window().windowHandle()->isExposed()) return state.SkipWithError("never exposed");
    state.PauseTiming();
    screen.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(StartToMainWindowShown)->Iterations(10)->Unit(benchmark::kMillisecond);

}  // namespace
