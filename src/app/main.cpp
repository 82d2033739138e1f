// SPDX-License-Identifier: GPL-3.0-or-later
// Plotfeed: sends a prepared cutter job file, unchanged, to a cutting plotter.
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "MacWindows.h"

#include "LocalizedText.h"
#include "SimpleApp.h"

namespace {

constexpr const char* kUsage =
    LocalizableText("Window",
                    "Usage: plotfeed [--help | --version]\n"
                    "Sends a prepared job file, unchanged, to a cutting plotter over a serial\n"
                    "port or USB. Plotfeed is a window program: start it in a graphical session,\n"
                    "choose the port or the cutter in its menus and the file from its Send menu.\n"
                    "\n"
                    "  --help     show this help and exit\n"
                    "  --version  show the version and exit\n"
                    "\n"
                    "More in \"man plotfeed\".\n");

// --help and --version are answered here, before anything of a window
// system is touched, so that they work without a display. Returns true when
// one was answered; `status` is then the exit status.
bool AnswerInfoOption(int argc, char* argv[], int* status) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--") == 0) break;
    if (std::strcmp(argv[i], "--version") == 0) {
      *status = std::printf("Plotfeed %s\n", PLOTFEED_VERSION) < 0 ? EXIT_FAILURE : EXIT_SUCCESS;
      return true;
    }
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      *status = std::fputs(LocalizedText("Window", kUsage), stdout) < 0 ? EXIT_FAILURE : EXIT_SUCCESS;
      return true;
    }
  }
  return false;
}

}  // namespace

int main(int argc, char* argv[]) {
  // Standard input, output and error are open before anything else is, or
  // the display connection or a device could take one of their numbers and
  // get what is written there. The open goes to the kernel itself, so that
  // no library put in front of open() takes the number first.
  for (int fd = 0; fd < 3; ++fd) {
    if (fcntl(fd, F_GETFD) == -1 && syscall(SYS_openat, AT_FDCWD, "/dev/null", fd == 0 ? O_RDONLY : O_WRONLY) != fd)
      return EXIT_FAILURE;
  }
  int status = EXIT_SUCCESS;
  if (AnswerInfoOption(argc, argv, &status)) return std::fflush(stdout) == 0 ? status : EXIT_FAILURE;

  // Without a window system the screen could not be made, and Qt would abort
  // the process with a message about plugins: say what is missing instead.
  if (!CanShowWindows(argc, argv)) {
    std::fprintf(stderr, "plotfeed: %s\n",
                 LocalizedText("Window", "Plotfeed needs a graphical session (no X11 or Wayland display is set)."));
    return EXIT_FAILURE;
  }

  // The one application object lives until the process ends. Without memory
  // for it the program ends before anything is shown.
  SimpleApp* app = new (std::nothrow) SimpleApp;
  if (app == nullptr) return EXIT_FAILURE;
  gDispatcher = app;
  gDispatcher->InitializeApp();
  gDispatcher->MainEventLoop();
  return 0;
}
