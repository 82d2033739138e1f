// SPDX-License-Identifier: GPL-3.0-or-later
// The progress dialog of a transfer: how many bytes of the file have been
// sent, and whether the user asked to stop.
//
// Made from dialog resource 128, whose items the code addresses by number:
// 1 the Cancel button, 2 the progress bar (minimum 0), 3 the static text
// showing "<done> of <total>". Drawn and polled on the main thread only; the
// object has no timer and no thread of its own.
#pragma once

#include "CoreFoundation.h"
#include "Dialogs.h"
#include "MacTypes.h"

class ProgressDialog {
 public:
  // No dialog yet.
  ProgressDialog();
  // Disposes the dialog when there is one.
  virtual ~ProgressDialog();

  ProgressDialog(const ProgressDialog&) = delete;
  ProgressDialog& operator=(const ProgressDialog&) = delete;

  // Opens dialog 128 in front of all windows (disposing one already open),
  // makes its port current, sets the window title when `title` is not null
  // and the bar's maximum from `total`. True when a dialog exists afterwards.
  // The caller saves the current port before and restores it after deleting
  // the object.
  Boolean CreateDialog(long total, CFStringRef title);
  // The bar's maximum: `maximum`, or 32767 when it is larger. Nothing without
  // a dialog.
  void SetMaxControlValue(long maximum);
  // Shows `done` of `total` (bar and text, redrawing only the text's item),
  // then polls one event, waiting at most `sleep` ticks. True when the user
  // asked to cancel (Cancel button, Ctrl+period, Escape) or the session is
  // ending (SIGTERM, SIGINT). Without a dialog it
  // returns false at once and takes no event.
  Boolean UpdateProgressIndicator(long done, long total, long sleep);
  // One event poll: true for a cancel request. An Apple event is handed to
  // its handler, never dropped; the handler's kStopTransferErr is a cancel.
  // Called by UpdateProgressIndicator, and by the USB job while a write is
  // in flight.
  Boolean CheckForCancel(long sleep);

  DialogRef dialog;  // the open progress dialog, null when none; owned here
};

// What an Apple event's handler answers, while the dialog is open, for an
// event that must stop the transfer at once (a quit because the session is
// ending): the progress poll then reports a cancel.
enum : OSErr { kStopTransferErr = userCanceledErr };

// Item numbers of dialog 128 and the resource itself.
enum : SInt16 {
  kProgressDialogID = 128,
  kProgressCancelItem = 1,
  kProgressBarItem = 2,
  kProgressTextItem = 3,
};
