// SPDX-License-Identifier: GPL-3.0-or-later
// The cost of one turn of WaitNextEvent on the headless screen: taking a
// queued event, serving a run-loop source that became ready while the call
// waited, and the menu updates the program makes before each selection.
#include "Events.h"
#include "MacMemory.h"
#include "Menus.h"
#include "pipe_source.h"
#include "corefoundation/run_loop.h"
#include "toolbox/toolbox.h"
#include "screen/headless/headless_screen.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <thread>

namespace {

using support::PipeSource;

// Fires the source from inside the wait, as a completion arriving then would.
class FiringUser final : public platform::screen::headless::User {
 public:
  explicit FiringUser(PipeSource& source) : source_(source) {}
  void OnWait(platform::screen::headless::HeadlessScreen&, long) override { source_.Fire(); }

 private:
  PipeSource& source_;
};

void BM_TakeAQueuedKey(benchmark::State& state) {
  auto& sink = platform::toolbox::Sink();
  platform::toolbox::TheScreen();
  EventRecord key{};
  key.what = keyDown;
  for (auto _ : state) {
    sink.PostEvent(key);
    EventRecord event;
    benchmark::DoNotOptimize(WaitNextEvent(everyEvent, &event, 4, nullptr));
  }
}
BENCHMARK(BM_TakeAQueuedKey);

void BM_ServeASourceReadyDuringTheWait(benchmark::State& state) {
  auto& screen = platform::screen::headless::Get();
  auto* source = new PipeSource;
  CFRunLoopAddSource(CFRunLoopGetCurrent(), source, kCFRunLoopDefaultMode);
  FiringUser user(*source);
  screen.SetUser(&user);
  for (auto _ : state) {
    EventRecord event;
    // A sleep of one second: the call must come back as soon as the source ran.
    benchmark::DoNotOptimize(WaitNextEvent(everyEvent, &event, 60, nullptr));
  }
  screen.SetUser(nullptr);
  CFRunLoopRemoveSource(CFRunLoopGetCurrent(), source, kCFRunLoopDefaultMode);
  CFRelease(source);
}
BENCHMARK(BM_ServeASourceReadyDuringTheWait);

// A descriptor made ready by another thread 1 ms into the wait: the time
// from the write to WaitNextEvent's return.
void BM_WakeUpOnADescriptorFromAnotherThread(benchmark::State& state) {
  platform::toolbox::TheScreen();
  auto* source = new PipeSource;
  CFRunLoopAddSource(CFRunLoopGetCurrent(), source, kCFRunLoopDefaultMode);
  for (auto _ : state) {
    std::chrono::steady_clock::time_point fired;
    std::thread writer([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      fired = std::chrono::steady_clock::now();
      source->Fire();
    });
    EventRecord event;
    WaitNextEvent(everyEvent, &event, 60, nullptr);
    const auto woke = std::chrono::steady_clock::now();
    writer.join();
    state.SetIterationTime(std::chrono::duration<double>(woke - fired).count());
  }
  CFRunLoopRemoveSource(CFRunLoopGetCurrent(), source, kCFRunLoopDefaultMode);
  CFRelease(source);
}
BENCHMARK(BM_WakeUpOnADescriptorFromAnotherThread)->UseManualTime()->Unit(benchmark::kMicrosecond);

// What the program's menu update does before each selection: 21 check marks
// cleared and one set in the baud-rate menu.
void BM_CheckOneOf21Items(benchmark::State& state) {
  platform::toolbox::TheScreen();
  MenuBarHandle bar = GetNewMBar(128);
  SetMenuBar(bar);
  DisposeHandle(bar);
  InsertMenu(GetMenu(201), hierMenu);
  MenuRef rates = GetMenuHandle(201);
  short chosen = 1;
  for (auto _ : state) {
    for (short item = CountMenuItems(rates); item >= 1; --item) CheckMenuItem(rates, item, false);
    CheckMenuItem(rates, chosen, true);
    chosen = short(chosen % 21 + 1);
  }
}
BENCHMARK(BM_CheckOneOf21Items);

}  // namespace
