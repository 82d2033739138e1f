// SPDX-License-Identifier: GPL-3.0-or-later
// What one transfer takes, job and devices together, on the headless screen
// with nobody at it: the USB job and the serial job for a few file sizes
// against emulated devices. The serial job is paced by its 1-tick poll after
// every chunk; the USB job by the completions of its writes.
#include "MacMemory.h"
#include "SerialTesting.h"
#include "SimpleApp.h"
#include "running_program.h"
#include "emulated_serial.h"
#include "emulated_usb.h"
#include "testbed.h"

#include <benchmark/benchmark.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

using namespace std::chrono_literals;

// Drains the far end of the serial line, as a cutter takes its input.
class LineDrain {
 public:
  explicit LineDrain(int master) : master_(master), thread_([this] { Run(); }) {}
  ~LineDrain() {
    stop_ = true;
    thread_.join();
  }

 private:
  void Run() {
    char buffer[4096];
    while (!stop_) {
      pollfd ready{master_, POLLIN, 0};
      if (poll(&ready, 1, 10) > 0 && (ready.revents & POLLIN)) {
        if (read(master_, buffer, sizeof buffer) <= 0) std::this_thread::sleep_for(1ms);
      } else {
        std::this_thread::sleep_for(1ms);
      }
    }
  }
  int master_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// The devices exist before the program's start-up looks for them.
struct Bench {
  Bench()
      : cutter(usb.Add(support::RolandCutter())),
        port(support::SerialPortKind::kUsbSerial, "ttyUSB0", "/dev/plotfeed-bench-ttyUSB0") {
    // The close's fixed 3 s pause is not what is measured here.
    serial_testing::SetCloseTimings(30s, 0ms);
    program.Start();
    app = &program.app();
  }
  support::EmulatedUsb usb;
  support::EmulatedCutter& cutter;
  support::EmulatedSerialPort port;
  plotfeed::testing::RunningProgram program{false};
  SimpleApp* app = nullptr;
};

Bench& TheBench() {
  static Bench bench;
  return bench;
}

Handle JobHandle(long size) {
  Handle data = NewHandle(size);
  if (data != nullptr)
    for (long i = 0; i < size; ++i) (*data)[i] = static_cast<char>(i * 7);
  return data;
}

void BM_USBJob(benchmark::State& state) {
  Bench& bench = TheBench();
  if (!support::InMockEnvironment() || bench.app->currentUSBDevice < 0) {
    state.SkipWithError("no emulated cutter (run under libumockdev-preload.so.0)");
    return;
  }
  Handle data = JobHandle(state.range(0));
  for (auto _ : state) {
    bench.app->DoSendUSBData(data, nullptr);
    if (bench.app->lastTransferStatus != 0) {
      state.SkipWithError("the transfer failed");
      break;
    }
  }
  DisposeHandle(data);
  state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_USBJob)->Arg(256)->Arg(4096)->Arg(65536)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SerialJob(benchmark::State& state) {
  Bench& bench = TheBench();
  if (!support::InMockEnvironment() || bench.app->currentSerialPort < 0) {
    state.SkipWithError("no emulated port (run under libumockdev-preload.so.0)");
    return;
  }
  LineDrain drain(bench.port.master());
  Handle data = JobHandle(state.range(0));
  for (auto _ : state) {
    bench.app->DoSendSerialData(data, nullptr);
    if (bench.app->lastTransferStatus != 0) {
      state.SkipWithError("the transfer failed");
      break;
    }
  }
  DisposeHandle(data);
  state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SerialJob)->Arg(256)->Arg(4096)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace

// Our own main: the emulated devices come with the tests' support library,
// whose main is the tests' own.
BENCHMARK_MAIN();
