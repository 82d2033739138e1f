// SPDX-License-Identifier: GPL-3.0-or-later
// The line a transfer's dialog gains when the user asks to quit while it
// runs: the quit is kept until the job has been sent, and the dialog says so.
#pragma once

#include "Dialogs.h"

#include "LocalizedText.h"

// The line's text, as the dialog shows it.
inline constexpr const char* kQuitAfterTransferText =
    LocalizableText("Progress", "Plotfeed quits when this job has been sent");

// Adds the line under the dialog's items, once: a dialog that already shows
// it, or none (null), is left as it is.
void ShowQuitAfterTransferNote(DialogRef dialog);
