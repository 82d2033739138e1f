// SPDX-License-Identifier: GPL-3.0-or-later
// The progress dialog of a transfer: how many bytes of the file have been
// sent, and whether the user asked to stop.
//
// Made from dialog resource 128, whose items the code addresses by number:
// 1 the Cancel button, 2 the progress bar (minimum 0), 3 the static text
// showing "<done> of <total>", 4 where the job goes, 5 the speed and the
// time left, or why nothing moves; after them, the Pause button
// (PauseButton.h). Drawn and polled on the main thread only;
// the object has no timer and no thread of its own: the speed is measured
// between the updates and the polls the job makes.
#pragma once

#include "CoreFoundation.h"

#include "LocalizedText.h"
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
  // One event poll: true for a cancel request. A press of Pause (its
  // button or P) pauses the job, or resumes it while it is paused. An Apple event is handed to
  // its handler, never dropped; the handler's kStopTransferErr is a cancel.
  // Called by UpdateProgressIndicator, and by the USB job while a write is
  // in flight.
  Boolean CheckForCancel(long sleep);

  // Item 4: "“<file>” to <where>"; a file name longer than 48 characters
  // loses its middle ("…"), cut between characters. Nothing without a
  // dialog.
  void ShowDestination(CFStringRef fileName, const char* where);
  // The most the line carries, in bytes a second (a serial line, from its
  // rate and framing): the time left is shown from it before the first byte,
  // and the speed is never said to be higher. 0: measured only.
  void SetLineRate(double bytesPerSecond);
  // A note of the job's own in item 5 (the open's attempts on a busy
  // cutter), until it is given "" again; then the speed and time left.
  void ShowNote(const char* text);

  // Whether the user paused the job (and has not resumed it nor cancelled):
  // the job then starts no write. The state line says "Paused".
  Boolean Paused() const { return paused_; }
  // While paused, polls the dialog (drawn, Cancel and the quit live, the
  // wait in the screen, not on a core) until Resume (false) or a cancel
  // request (true). At once false when not paused.
  Boolean WaitWhilePaused();
  // The ticks the job has been paused so far, a pause still going on
  // included. The speed and time left leave them out.
  UInt32 PausedTicks() const;

  DialogRef dialog;  // the open progress dialog, null when none; owned here

 private:
  // Item 5 as it should read now: the job's note, "Stopping…" once a cancel
  // was seen, the wait when no byte has moved for 2 s, else the estimate.
  void RefreshStateLine();
  // Pauses, or resumes and leaves the pause out of the speed's measure.
  void TogglePause();
  // Sets a static text item and redraws it, only when its text changes.
  void SetTextItem(SInt16 item, const char* text);

  long total_ = 0;
  double lineRate_ = 0;
  bool started_ = false;     // the first progress update has come
  bool stopping_ = false;    // a cancel was seen: Cancel is dimmed
  UInt32 startTick_ = 0;     // at the first update
  long startDone_ = 0;       // its count
  long lastDone_ = 0;        // the count of the latest update
  UInt32 lastMoveTick_ = 0;  // when the count last changed
  char note_[256] = {};
  DialogItemIndex pauseItem_ = 0;  // the Pause button; 0 when it could not be added
  bool paused_ = false;
  UInt32 pauseStartTick_ = 0;  // when the pause going on began
  UInt32 pausedTicks_ = 0;     // of the pauses that ended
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
  kProgressDestinationItem = 4,
  kProgressStateItem = 5,
};

// Item 5's words for a cutter that has taken nothing for 2 s, and after a
// cancel, until the job has closed the connection.
inline constexpr const char* kProgressWaitText =
    LocalizableText("Progress", "The cutter asked to wait: it takes more when it has cut what it holds");
inline constexpr const char* kProgressStoppingText = LocalizableText("Progress", "Stopping\u2026");
// Item 5 while the user holds the job.
inline constexpr const char* kProgressPausedText = LocalizableText("Progress", "Paused");
