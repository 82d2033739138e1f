// SPDX-License-Identifier: GPL-3.0-or-later
// A modal window with a list of lines and buttons: our own addition to the
// Dialog Manager, for lists a program shows whole (the job history).
#pragma once

#include "Dialogs.h"
#include "MacTypes.h"

// Runs the list window (nested, like Alert) titled `title`, with `message`
// above the list, `rows` (UTF-8 lines, shown as plain text) or, when there
// are none, `emptyText`, and `buttonCount` buttons: button 1 acts on the
// chosen row and is dimmed while none is chosen; the last one closes the
// window. Returns the button pressed (1-based) and sets *chosenRow (may be
// null) to the row chosen (1-based), 0 for none. A quit signal ends it as
// its last button. Returns 0 for null arguments or no buttons.
DialogItemIndex RunListDialog(const char* title, const char* message, const char* const rows[], SInt16 rowCount,
                              const char* emptyText, const char* const buttons[], SInt16 buttonCount,
                              SInt16* chosenRow);
