// The one screen and the sink it feeds; SIGTERM and SIGINT as 'quit' with
// the reason that the session is ending.
#include "toolbox/event_queue.h"
#include "toolbox/toolbox.h"
#include "toolbox/windows.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

namespace platform::toolbox {
namespace {

class ToolboxSink final : public screen::InputSink {
 public:
  void PostEvent(const EventRecord& event) override {
    EventRecord queued = event;
    if (queued.when == 0) queued.when = TickCount();
    QueueInput(queued);
  }
  void PostAppleEvent(FourCharCode eventId, std::vector<std::string> files) override {
    QueueAppleEvent(MakeCoreAppleEvent(eventId, files));
  }
  void WindowMoved(screen::WindowId window, const Rect& bounds) override { MoveWindow(window, bounds); }
};

// The self-pipe: the handler writes one byte per signal; the event loop
// reads them and posts 'quit'. Both ends stay open for the whole run.
int gSignalPipe[2] = {-1, -1};

void OnSignal(int) {
  const int saved = errno;
  const char byte = 'q';
  [[maybe_unused]] ssize_t ignored = write(gSignalPipe[1], &byte, 1);
  errno = saved;
}

void InstallSignalPipe() {
  if (pipe2(gSignalPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
    gSignalPipe[0] = gSignalPipe[1] = -1;
    return;  // no pipe: the signals keep their default meaning
  }
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGINT, &action, nullptr);
}

bool gHasScreen = false;

}  // namespace

screen::InputSink& Sink() {
  static ToolboxSink sink;
  return sink;
}

screen::Screen& TheScreen() {
  // The sink is made first, so that it outlives the screen.
  static screen::InputSink& sink = Sink();
  static std::unique_ptr<screen::Screen> screen = [] {
    InstallSignalPipe();
    gHasScreen = true;
    auto made = screen::MakeScreen(sink);
    made->WatchSignals(gSignalPipe[0]);
    return made;
  }();
  return *screen;
}

bool HasScreen() { return gHasScreen; }

int SignalFd() { return gSignalPipe[0]; }

void ServeSignals() {
  // Signals that came together ask for one quit. It says why, so that the
  // program stops what it does instead of finishing it first.
  char bytes[16];
  bool any = false;
  while (read(gSignalPipe[0], bytes, sizeof bytes) > 0) any = true;
  if (!any) return;
  AppleEvent quit = MakeCoreAppleEvent(kAEQuitApplication, {});
  const DescType reason = kAEReallyLogOut;
  AEPutParamPtr(&quit, keyAEQuitReason, typeType, &reason, sizeof reason);
  QueueAppleEvent(quit);
}

}  // namespace platform::toolbox
