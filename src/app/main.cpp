// Plotfeed: sends a prepared cutter job file, unchanged, to a cutting plotter.
#include <cstdlib>
#include <new>

#include "SimpleApp.h"

int main() {
  // The one application object lives until the process ends. Without memory
  // for it the program ends before anything is shown.
  SimpleApp* app = new (std::nothrow) SimpleApp;
  if (app == nullptr) return EXIT_FAILURE;
  gDispatcher = app;
  gDispatcher->InitializeApp();
  gDispatcher->MainEventLoop();
  return 0;
}
