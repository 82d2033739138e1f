// SPDX-License-Identifier: GPL-3.0-or-later
#include "ProgressDialog.h"

#include "AppleEvents.h"
#include "MacWindows.h"
#include "ProgressFormat.h"
#include "QuickDraw.h"
#include "Sound.h"

#include <cstdio>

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

}  // namespace

ProgressDialog::ProgressDialog() : dialog(nullptr) {}

ProgressDialog::~ProgressDialog() {
  if (dialog != nullptr) {
    DisposeDialog(dialog);
    dialog = nullptr;
  }
}

Boolean ProgressDialog::CreateDialog(long total, CFStringRef title) {
  // The object owns at most one dialog, so a second call disposes of the first before loading
  // another.
  if (dialog != nullptr) {
    DisposeDialog(dialog);
    dialog = nullptr;
  }
  dialog = GetNewDialog(kProgressDialogID, nullptr, kFirstWindowOfClass);
  if (dialog != nullptr) {
    SetPortDialogPort(dialog);
    if (title != nullptr) SetWindowTitleWithCFString(GetDialogWindow(dialog), title);
    SetMaxControlValue(total);
  }
  // On failure `dialog` stays null, and the other methods that use it return early.
  return dialog != nullptr;
}

void ProgressDialog::SetMaxControlValue(long maximum) {
  if (dialog == nullptr) return;
  ControlRef bar = nullptr;
  GetDialogItemAsControl(dialog, kProgressBarItem, &bar);
  // Limited before the cast, since a control's maximum has 16 bits: 70000 cast directly would wrap
  // to 4464.
  if (bar != nullptr) SetControlMaximum(bar, maximum > kLargestControlValue ? kLargestControlValue : SInt16(maximum));
}

// Shows the new progress, then handles at most one waiting event. True means that the transfer
// should stop; without a dialog the answer is false.
Boolean ProgressDialog::UpdateProgressIndicator(long done, long total, long sleep) {
  if (dialog == nullptr) return false;

  // The caller's port is put back at the end, after the event is handled, so the dialog's port is
  // current throughout.
  GrafPtr savedPort = nullptr;
  GetPort(&savedPort);
  SetPortDialogPort(dialog);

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
      // The characters start at byte 1 because byte 0 of a Pascal string is its length. "5 KB of 9
      // KB" would put 12 there.
      int length = std::snprintf(reinterpret_cast<char*>(text + 1), sizeof text - 1, "%s of %s", doneText, totalText);
      // snprintf returns a negative number on failure, which becomes an empty text.
      text[0] = static_cast<unsigned char>(length < 0 ? 0 : (length > 255 ? 255 : length));
      SetDialogItemText(textItem, text);

      // Only the text's rectangle is redrawn; the bar redraws itself.
      RgnHandle area = NewRgn();
      // Without a region this redraw is skipped, but the text is already set and cancelling still
      // works.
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

// WaitNextEvent returns false when no event came within `sleep` ticks, which is no request to
// cancel.
Boolean ProgressDialog::CheckForCancel(long sleep) {
  EventRecord event;
  if (!WaitNextEvent(kPollMask, &event, static_cast<UInt32>(sleep), nullptr)) return false;

  // A quit asked now is kept by its handler for when the transfer is over;
  // dropped here, it would be lost.
  if (event.what == kHighLevelEvent) return AEProcessAppleEvent(&event) == kStopTransferErr;

  // Keys first: a cancel key counts whichever window is in front.
  Boolean cancel = IsCancelKey(event);

  // Dialog events go through DialogSelect even when they are cancel keys, so `cancel` is worked
  // out beforehand and returned if no Cancel button was hit.
  if (IsDialogEvent(&event)) {
    DialogRef hitDialog = nullptr;
    DialogItemIndex itemHit = 0;
    // Item numbers are counted per dialog, so the hit must be in this dialog too.
    if (DialogSelect(&event, &hitDialog, &itemHit) && hitDialog == dialog && itemHit == kProgressCancelItem)
      return true;
    return cancel;
  }
  if (event.what == mouseDown) {
    WindowRef window = nullptr;
    // `window` is safe to pass on here, as FindWindow sets it whenever it answers inDrag. Clicks
    // on other parts are dropped.
    if (FindWindow(event.where, &window) == inDrag) HandleDragClick(window, &event);
  }
  return cancel;
}
