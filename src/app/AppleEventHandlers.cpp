// SPDX-License-Identifier: GPL-3.0-or-later
// The four core Apple events. Only quit changes anything: it ends the program
// while no window is open. A quit asked while one is (a transfer's progress
// dialog) is kept until the transfer has ended; one that comes from the
// session ending stops the transfer first.
#include "AppleEvents.h"
#include "Gestalt.h"
#include "MacWindows.h"
#include "ProgressDialog.h"
#include "QuitAfterTransferNote.h"
#include "SimpleApp.h"

OSErr SimpleApp::InstallAppleEventHandlers() {
  SInt32 response = 0;
  OSErr err = Gestalt(gestaltAppleEventsAttr, &response);
  if (err != noErr) return err;

  AEInstallEventHandler(kCoreEventClass, kAEOpenApplication, NewAEEventHandlerUPP(HandleOapp), 0, false);
  AEInstallEventHandler(kCoreEventClass, kAEOpenDocuments, NewAEEventHandlerUPP(HandleOdoc), 0, false);
  AEInstallEventHandler(kCoreEventClass, kAEPrintDocuments, NewAEEventHandlerUPP(HandlePdoc), 0, false);
  AEInstallEventHandler(kCoreEventClass, kAEDropDocuments, NewAEEventHandlerUPP(HandleDrop), 0, false);
  return AEInstallEventHandler(kCoreEventClass, kAEQuitApplication, NewAEEventHandlerUPP(HandleQuit), 0, false);
}

OSErr SimpleApp::HandleOapp(const AppleEvent*, AppleEvent*, long) { return noErr; }

// Files handed to the program are neither opened nor sent: a job is sent only
// after the user has chosen a port or device and a file in the program.
OSErr SimpleApp::HandleOdoc(const AppleEvent*, AppleEvent*, long) { return errAEEventNotHandled; }

OSErr SimpleApp::HandlePdoc(const AppleEvent*, AppleEvent*, long) { return errAEEventNotHandled; }

// A file dropped on the main window is sent: the user put it there.
OSErr SimpleApp::HandleDrop(const AppleEvent* theAppleEvent, AppleEvent*, long) {
  if (gDispatcher == nullptr) return errAEEventNotHandled;
  gDispatcher->DoDropCommand(theAppleEvent);
  return noErr;
}

namespace {

// keyAEQuitReason of the event, 0 when it has none (the user asked).
DescType QuitReason(const AppleEvent* theAppleEvent) {
  DescType reason = 0;
  if (AEGetParamPtr(theAppleEvent, keyAEQuitReason, typeType, nullptr, &reason, sizeof reason, nullptr) != noErr)
    return 0;
  return reason;
}

}  // namespace

OSErr SimpleApp::HandleQuit(const AppleEvent* theAppleEvent, AppleEvent*, long) {
  if (gDispatcher == nullptr) return noErr;
  const bool sessionEnding = QuitReason(theAppleEvent) == kAEReallyLogOut;
  if (sessionEnding) gDispatcher->sessionEnding = true;
  if (FrontWindow() == nullptr) {
    gDispatcher->quitRequested = true;
    return noErr;
  }
  // Ctrl+Q or the window's close lets the transfer end whole, and the
  // transfer's dialog says so; the session ending does not wait for it: the
  // progress poll takes this as a cancel.
  if (!sessionEnding && !gDispatcher->quitPending) ShowQuitAfterTransferNote(GetDialogFromWindow(FrontWindow()));
  gDispatcher->quitPending = true;
  return sessionEnding ? OSErr(kStopTransferErr) : OSErr(noErr);
}
