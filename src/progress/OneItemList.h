// SPDX-License-Identifier: GPL-3.0-or-later
// An item list of one item, in the format AppendDITL reads: how the
// progress dialog gains the lines and buttons that are not in its resource.
#pragma once

#include "Dialogs.h"

// Appends one item of `kind` (with itemDisable, if wanted) at `rect` (top,
// left, bottom, right) with `text` (at most 255 bytes) to `dialog`, placed
// by `method`. False when there was no memory for the list.
Boolean AppendOneItem(DialogRef dialog, const SInt16 (&rect)[4], DialogItemType kind, const char* text,
                      DITLMethod method);
