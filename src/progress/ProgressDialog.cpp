// SPDX-License-Identifier: GPL-3.0-or-later
#include "ProgressDialog.h"

#include "LocalizedText.h"

#include "AppleEvents.h"
#include "Controls.h"
#include "Events.h"
#include "MacWindows.h"
#include "PauseButton.h"
#include "ProgressFormat.h"
#include "QuickDraw.h"
#include "ShortFileName.h"
#include "Sound.h"

#include <cstdio>
#include <cstring>

namespace {

// Every event but disk-inserted ones.
const EventMask kPollMask = everyEvent & ~diskMask;
const short kRefusedDragBeep = 30;

Boolean IsMovableModal(WindowRef window) { return window != nullptr && GetWVariant(window) == movableDBoxProc; }

// While a movable modal dialog is in front, other windows stay where they
// are: the click beeps instead of dragging them.
void HandleDragClick(WindowRef window, const EventRecord* event) {
  WindowRef front = FrontWindow();
  // The modal dialog itself may still be dragged, because only a window other than the front one
  // is refused.
  if (window != front && IsMovableModal(front)) {
    SysBeep(kRefusedDragBeep);
    return;
  }
  Rect limits;
  GetRegionBounds(GetGrayRgn(), &limits);
  DragWindow(window, event->where, &limits);
}

// The message holds the character in its low byte and the key code in the next: 0x2F2E gives
// character 0x2E, a full stop, and key code 0x2F. Escape is matched by key code, so modifiers do
// not matter. autoKey lets a held key count too.
Boolean IsCancelKey(const EventRecord& event) {
  if (event.what != keyDown && event.what != autoKey) return false;
  auto character = static_cast<signed char>(event.message & charCodeMask);
  auto keyCode = static_cast<UInt8>((event.message & keyCodeMask) >> 8);
  return (character == '.' && (event.modifiers & cmdKey) != 0) || keyCode == kEscapeKeyCode;
}

// Ticks without a moved byte before item 5 says that the cutter holds the
// job; and before a measured speed is trusted.
constexpr UInt32 kStillTicks = 120;
constexpr UInt32 kMeasureTicks = 60;

// How long one poll of a paused job waits for an event: the wait is the
// screen's, which wakes for input at once.
constexpr long kPausedPollTicks = 30;

// What one event poll asked for.
enum class PollAnswer { kNothing, kCancel, kPause };

PollAnswer PollForCancel(DialogRef dialog, DialogItemIndex pauseItem, long sleep);

}  // namespace

ProgressDialog::ProgressDialog() : dialog(nullptr) {}

ProgressDialog::~ProgressDialog() {
  if (dialog != nullptr) {
    DisposeDialog(dialog);
    dialog = nullptr;
  }
}

Boolean ProgressDialog::CreateDialog(long total, CFStringRef title) {
  if (dialog != nullptr) {
    DisposeDialog(dialog);
    dialog = nullptr;
  }
  dialog = GetNewDialog(kProgressDialogID, nullptr, kFirstWindowOfClass);
  if (dialog != nullptr) {
    SetPortDialogPort(dialog);
    if (title != nullptr) SetWindowTitleWithCFString(GetDialogWindow(dialog), title);
    SetMaxControlValue(total);
    pauseItem_ = AddPauseButton(dialog);
  } else {
    pauseItem_ = 0;
  }
  total_ = total;
  lineRate_ = 0;
  started_ = false;
  stopping_ = false;
  paused_ = false;
  pausedTicks_ = 0;
  note_[0] = '\0';
  return dialog != nullptr;
}

void ProgressDialog::ShowDestination(CFStringRef fileName, const char* where) {
  char name[512] = "";
  if (fileName == nullptr || !CFStringGetCString(fileName, name, sizeof name, kCFStringEncodingUTF8)) name[0] = '\0';
  char shown[300];
  ShortenFileName(name, shown, sizeof shown);
  char text[640];
  if (shown[0] != '\0')
    std::snprintf(text, sizeof text, LocalizedText("Progress", "\u201c%s\u201d to %s"), shown,
                  where != nullptr ? where : "");
  else
    std::snprintf(text, sizeof text, LocalizedText("Progress", "To %s"), where != nullptr ? where : "");
  SetTextItem(kProgressDestinationItem, text);
}

void ProgressDialog::SetLineRate(double bytesPerSecond) {
  lineRate_ = bytesPerSecond > 0 ? bytesPerSecond : 0;
  RefreshStateLine();
}

void ProgressDialog::ShowNote(const char* text) {
  std::snprintf(note_, sizeof note_, "%s", text != nullptr ? text : "");
  RefreshStateLine();
}

void ProgressDialog::RefreshStateLine() {
  if (dialog == nullptr) return;
  if (stopping_) {
    SetTextItem(kProgressStateItem, LocalizedText("Progress", kProgressStoppingText));
    return;
  }
  if (paused_) {
    SetTextItem(kProgressStateItem, LocalizedText("Progress", kProgressPausedText));
    return;
  }
  if (note_[0] != '\0') {
    SetTextItem(kProgressStateItem, note_);
    return;
  }
  const UInt32 now = TickCount();
  if (started_ && now - lastMoveTick_ >= kStillTicks) {
    SetTextItem(kProgressStateItem, LocalizedText("Progress", kProgressWaitText));
    return;
  }
  const long done = started_ ? lastDone_ : 0;
  double rate = lineRate_;
  const UInt32 elapsed = now - startTick_;
  if (started_ && elapsed >= kMeasureTicks && lastDone_ > startDone_) {
    const double measured = double(lastDone_ - startDone_) * 60.0 / double(elapsed);
    // The port's buffer takes bytes faster than the line carries them.
    rate = lineRate_ > 0 && measured > lineRate_ ? lineRate_ : measured;
  }
  char text[kByteCountTextSize];
  FormatEstimate(text, rate, double(total_ - done));
  SetTextItem(kProgressStateItem, text);
}

void ProgressDialog::SetTextItem(SInt16 item, const char* text) {
  if (dialog == nullptr) return;
  DialogItemType kind = 0;
  Handle textItem = nullptr;
  Rect box;
  GetDialogItem(dialog, item, &kind, &textItem, &box);
  if (textItem == nullptr) return;
  Str255 shown;
  GetDialogItemText(textItem, shown);
  size_t length = std::strlen(text);
  if (length > 255) {
    // Cut between characters.
    length = 255;
    while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80) --length;
  }
  if (shown[0] == length && std::memcmp(shown + 1, text, length) == 0) return;
  Str255 wanted;
  wanted[0] = static_cast<unsigned char>(length);
  std::memcpy(wanted + 1, text, length);
  SetDialogItemText(textItem, wanted);
  GrafPtr savedPort = nullptr;
  GetPort(&savedPort);
  SetPortDialogPort(dialog);
  RgnHandle area = NewRgn();
  if (area != nullptr) {
    RectRgn(area, &box);
    UpdateDialog(dialog, area);
    DisposeRgn(area);
  }
  SetPort(savedPort);
}

void ProgressDialog::SetMaxControlValue(long maximum) {
  if (dialog == nullptr) return;
  ControlRef bar = nullptr;
  GetDialogItemAsControl(dialog, kProgressBarItem, &bar);
  // Limited before the cast, since a control's maximum has 16 bits: 70000 cast directly would wrap
  // to 4464.
  if (bar != nullptr) SetControlMaximum(bar, maximum > kLargestControlValue ? kLargestControlValue : SInt16(maximum));
}

Boolean ProgressDialog::UpdateProgressIndicator(long done, long total, long sleep) {
  if (dialog == nullptr) return false;

  GrafPtr savedPort = nullptr;
  GetPort(&savedPort);
  SetPortDialogPort(dialog);

  const UInt32 now = TickCount();
  if (!started_) {
    started_ = true;
    startTick_ = now;
    startDone_ = done;
    lastDone_ = done;
    lastMoveTick_ = now;
  } else if (done != lastDone_) {
    lastDone_ = done;
    lastMoveTick_ = now;
  }
  total_ = total;

  ControlRef bar = nullptr;
  GetDialogItemAsControl(dialog, kProgressBarItem, &bar);
  if (bar != nullptr) {
    SetControlValue(bar, ScaleProgressValue(done, total));

    DialogItemType kind = 0;
    Handle textItem = nullptr;
    Rect box;
    GetDialogItem(dialog, kProgressTextItem, &kind, &textItem, &box);
    if (textItem != nullptr) {
      char doneText[kByteCountTextSize];
      char totalText[kByteCountTextSize];
      FormatByteCount(doneText, done);
      FormatByteCount(totalText, total);

      Str255 text;
      int length = std::snprintf(reinterpret_cast<char*>(text + 1), sizeof text - 1,
                                 LocalizedText("Progress", "%s of %s"), doneText, totalText);
      text[0] = static_cast<unsigned char>(length < 0 ? 0 : (length > 255 ? 255 : length));
      SetDialogItemText(textItem, text);

      // Only the text's rectangle is redrawn; the bar redraws itself.
      RgnHandle area = NewRgn();
      if (area != nullptr) {
        RectRgn(area, &box);
        UpdateDialog(dialog, area);
        DisposeRgn(area);
      }
    }
  }

  Boolean cancel = CheckForCancel(sleep);
  SetPort(savedPort);
  return cancel;
}

Boolean ProgressDialog::CheckForCancel(long sleep) {
  const PollAnswer answer = PollForCancel(dialog, pauseItem_, sleep);
  const Boolean cancel = answer == PollAnswer::kCancel;
  if (answer == PollAnswer::kPause && dialog != nullptr && !stopping_) TogglePause();
  if (cancel && dialog != nullptr && !stopping_) {
    // Said at once: the close that follows may take seconds (a serial
    // port's drain and pause), and a second press would do nothing.
    stopping_ = true;
    ControlRef button = nullptr;
    GetDialogItemAsControl(dialog, kProgressCancelItem, &button);
    if (button != nullptr) HiliteControl(button, 255);
    // A cancel ends a pause: the job stops, and nothing is held any more.
    if (paused_) {
      pausedTicks_ += TickCount() - pauseStartTick_;
      paused_ = false;
    }
    if (pauseItem_ != 0) {
      ControlRef pause = nullptr;
      GetDialogItemAsControl(dialog, pauseItem_, &pause);
      if (pause != nullptr) HiliteControl(pause, 255);
    }
  }
  RefreshStateLine();
  return cancel;
}

Boolean ProgressDialog::WaitWhilePaused() {
  while (paused_ && dialog != nullptr) {
    if (CheckForCancel(kPausedPollTicks)) return true;
  }
  return false;
}

UInt32 ProgressDialog::PausedTicks() const { return pausedTicks_ + (paused_ ? TickCount() - pauseStartTick_ : 0); }

void ProgressDialog::TogglePause() {
  const UInt32 now = TickCount();
  if (!paused_) {
    paused_ = true;
    pauseStartTick_ = now;
  } else {
    paused_ = false;
    const UInt32 held = now - pauseStartTick_;
    pausedTicks_ += held;
    // The speed is measured over the time the job ran; and a cutter does
    // not look held for the bytes it was not given.
    startTick_ += held;
    lastMoveTick_ += held;
  }
  ShowPauseTitle(dialog, pauseItem_, paused_);
}

namespace {

PollAnswer PollForCancel(DialogRef dialog, DialogItemIndex pauseItem, long sleep) {
  EventRecord event;
  if (!WaitNextEvent(kPollMask, &event, static_cast<UInt32>(sleep), nullptr)) return PollAnswer::kNothing;

  // A quit asked now is kept by its handler for when the transfer is over;
  // dropped here, it would be lost.
  if (event.what == kHighLevelEvent)
    return AEProcessAppleEvent(&event) == kStopTransferErr ? PollAnswer::kCancel : PollAnswer::kNothing;

  // Keys first: a cancel key counts whichever window is in front, and so
  // does the pause key.
  PollAnswer answer = IsCancelKey(event)                    ? PollAnswer::kCancel
                      : pauseItem != 0 && IsPauseKey(event) ? PollAnswer::kPause
                                                            : PollAnswer::kNothing;

  if (IsDialogEvent(&event)) {
    DialogRef hitDialog = nullptr;
    DialogItemIndex itemHit = 0;
    if (DialogSelect(&event, &hitDialog, &itemHit) && hitDialog == dialog) {
      if (itemHit == kProgressCancelItem) return PollAnswer::kCancel;
      if (pauseItem != 0 && itemHit == pauseItem) return PollAnswer::kPause;
    }
    return answer;
  }
  if (event.what == mouseDown) {
    WindowRef window = nullptr;
    if (FindWindow(event.where, &window) == inDrag) HandleDragClick(window, &event);
  }
  return answer;
}

}  // namespace
