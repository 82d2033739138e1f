// The four core Apple events. Only quit changes anything: it ends the program
// while no window is open, so a transfer's progress dialog cannot be quit
// from under the transfer.
#include "AppleEvents.h"
#include "Gestalt.h"
#include "MacWindows.h"
#include "SimpleApp.h"

OSErr SimpleApp::InstallAppleEventHandlers() {
  SInt32 response = 0;
  OSErr err = Gestalt(gestaltAppleEventsAttr, &response);
  if (err != noErr) return err;

  AEInstallEventHandler(kCoreEventClass, kAEOpenApplication, NewAEEventHandlerUPP(HandleOapp), 0, false);
  AEInstallEventHandler(kCoreEventClass, kAEOpenDocuments, NewAEEventHandlerUPP(HandleOdoc), 0, false);
  AEInstallEventHandler(kCoreEventClass, kAEPrintDocuments, NewAEEventHandlerUPP(HandlePdoc), 0, false);
  return AEInstallEventHandler(kCoreEventClass, kAEQuitApplication, NewAEEventHandlerUPP(HandleQuit), 0, false);
}

OSErr SimpleApp::HandleOapp(const AppleEvent*, AppleEvent*, long) { return noErr; }

// Files handed to the program are neither opened nor sent: a job is sent only
// after the user has chosen a port or device and a file in the program.
OSErr SimpleApp::HandleOdoc(const AppleEvent*, AppleEvent*, long) { return errAEEventNotHandled; }

OSErr SimpleApp::HandlePdoc(const AppleEvent*, AppleEvent*, long) { return errAEEventNotHandled; }

OSErr SimpleApp::HandleQuit(const AppleEvent*, AppleEvent*, long) {
  if (FrontWindow() == nullptr && gDispatcher != nullptr) gDispatcher->quitRequested = true;
  return noErr;
}
