// SPDX-License-Identifier: GPL-3.0-or-later
// A drawing in a dialog's user item: our own addition to the Dialog
// Manager, for a small picture of a job's cuts that the screen draws, with
// the part already done in another colour.
#pragma once

#include "Dialogs.h"
#include "MacTypes.h"

// A point of a drawing, in the drawing's own units: x to the right, y up.
struct DialogDrawingPoint {
  double x;
  double y;
};

// Gives user item `itemNo` a drawing of `lineCount` polylines; line i has
// lineLengths[i] points, all of them one after another in `points`. The
// screen scales it to fit the item, keeping its proportions. Replaces a
// drawing given before (0 lines: none), with no point done, and shows it at
// once. paramErr for an item that is no user item, or null arrays.
OSErr SetDialogItemDrawing(DialogRef dialog, DialogItemIndex itemNo, const DialogDrawingPoint* points,
                           const UInt32* lineLengths, UInt32 lineCount);
// The first `pointsDone` points of the item's drawing, counted along its
// lines in order, are the part done, drawn in another colour. Shown at once
// when it changed (the screen paints at most once a frame).
void SetDialogItemDrawingDone(DialogRef dialog, DialogItemIndex itemNo, UInt32 pointsDone);
