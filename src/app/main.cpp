// Plotfeed: sends a prepared cutter job file, unchanged, to a cutting plotter.
#include "SimpleApp.h"

int main() {
  // The one application object lives until the process ends.
  SimpleApp* app = new SimpleApp;
  gDispatcher = app;
  gDispatcher->InitializeApp();
  gDispatcher->MainEventLoop();
  return 0;
}
