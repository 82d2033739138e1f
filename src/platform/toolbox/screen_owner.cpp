// SPDX-License-Identifier: GPL-3.0-or-later
// The one screen and the sink it feeds.
#include "toolbox/event_queue.h"
#include "toolbox/toolbox.h"
#include "toolbox/windows.h"

namespace platform::toolbox {
namespace {

class ToolboxSink final : public screen::InputSink {
 public:
  void PostEvent(const EventRecord& event) override {
    EventRecord queued = event;
    if (queued.when == 0) queued.when = Ticks();
    QueueInput(queued);
  }
  void PostAppleEvent(FourCharCode eventId, std::vector<std::string> files) override {
    QueueAppleEvent(MakeCoreAppleEvent(eventId, files));
  }
  void WindowMoved(screen::WindowId window, const Rect& bounds) override { MoveWindow(window, bounds); }
};

}  // namespace

screen::InputSink& Sink() {
  static ToolboxSink sink;
  return sink;
}

screen::Screen& TheScreen() {
  // The sink is made first; the screen is never destroyed: it and the window
  // system's objects it holds live until the process ends.
  static screen::InputSink& sink = Sink();
  static screen::Screen& screen = []() -> screen::Screen& {
    screen::Screen& made = *screen::MakeScreen(sink).release();
    made.WatchSignals(InstallSignalSource());
    return made;
  }();
  return screen;
}

}  // namespace platform::toolbox
