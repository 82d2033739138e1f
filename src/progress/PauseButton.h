// SPDX-License-Identifier: GPL-3.0-or-later
// The progress dialog's Pause button, beside Cancel: added to the dialog
// after its own items, so that it holds whatever number follows them. Its
// title says what a press does: "Pause", or "Resume" while the job is
// paused. The P key presses it.
#pragma once

#include "Dialogs.h"

#include "LocalizedText.h"
#include "Events.h"

inline constexpr const char* kPauseButtonTitle = LocalizableText("Progress", "Pause");
inline constexpr const char* kResumeButtonTitle = LocalizableText("Progress", "Resume");

// Adds the button; its item number, or 0 when it could not be added (no
// dialog, no memory): the job then runs without it.
DialogItemIndex AddPauseButton(DialogRef dialog);
// Item `item`'s title: "Resume" while `paused`, else "Pause". Nothing for 0.
void ShowPauseTitle(DialogRef dialog, DialogItemIndex item, bool paused);
// P or Shift+P without Command, Control or Option, pressed (not repeated:
// holding the key must not toggle the job on and off).
Boolean IsPauseKey(const EventRecord& event);
