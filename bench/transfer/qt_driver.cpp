// SPDX-License-Identifier: GPL-3.0-or-later
// The program on the Qt screen (Qt's offscreen platform unless the
// environment names another): the application object and InitializeApp as
// main runs them, then each transfer job called as the Send command calls it
// once the file is read, with the progress dialog a real Qt window. (The
// command's own file dialog is Qt's, which takes no selection made from
// code under umockdev's preload; the file is read here instead.)
#include "Events.h"
#include "JobLook.h"
#include "MacMemory.h"
#include "program_driver.h"
#include "SimpleApp.h"
#include "running_program.h"

#include <cstring>

namespace bench {
namespace {

class QtDriver final : public ProgramDriver {
 public:
  QtDriver() {
    // The screen's start-up events ('oapp') go as the main loop's first pass
    // would take them, before any job polls the queue.
    EventRecord event;
    while (WaitNextEvent(everyEvent, &event, 0, nullptr)) {
    }
  }
  const char* screen() const override { return "Qt"; }
  SimpleApp& app() override { return program_.app(); }
  void ChooseBaudRate(short item) override { program_.app().serialSettings.baudRate = item; }
  SendTimes Send(short sendItem, const std::string& file) override {
    const auto bytes = ReadWhole(file);
    Handle data = NewHandle(Size(bytes.size()));
    std::memcpy(*data, bytes.data(), bytes.size());
    // As the Send command does with drawing on: the look at the job, from
    // the handle, before the job starts.
    const auto lookStart = Clock::now();
    const JobLook look = drawing_ ? LookAtJob(*data, bytes.size(), kJobLookBounds) : JobLook{};
    lookSeconds_ = Seconds(Clock::now() - lookStart);
    program_.app().jobLook = drawing_ ? &look : nullptr;
    SendTimes times;
    const double cpu = ThreadCpuSeconds();
    times.start = Clock::now();
    if (sendItem == kSendSerialItem)
      program_.app().DoSendSerialData(data, nullptr);
    else
      program_.app().DoSendUSBData(data, nullptr);
    times.ended = Clock::now();
    times.cpuSeconds = ThreadCpuSeconds() - cpu;
    program_.app().jobLook = nullptr;
    DisposeHandle(data);
    return times;
  }
  bool SetDrawing(bool on) override {
    drawing_ = on;
    return true;
  }
  double LookSeconds() const override { return lookSeconds_; }

 private:
  plotfeed::testing::RunningProgram program_;
  bool drawing_ = false;
  double lookSeconds_ = 0;
};

}  // namespace

std::unique_ptr<ProgramDriver> MakeProgramDriver() { return std::make_unique<QtDriver>(); }

}  // namespace bench
