// SPDX-License-Identifier: GPL-3.0-or-later
// Dialogs and alerts made from the application's resources.
//
// A dialog is a window with numbered items (1-based). Control items (buttons,
// the progress bar) have a ControlRef as their item handle; text items have a
// handle holding their text.
#pragma once

#include "Controls.h"
#include "Events.h"
#include "MacWindows.h"

struct OpaqueDialogPtr;
using DialogRef = OpaqueDialogPtr*;
using DialogPtr = DialogRef;
using DialogItemIndex = SInt16;
using DialogItemType = SInt16;

// Item kinds (GetDialogItem).
enum : DialogItemType {
  userItem = 0,
  ctrlItem = 4,
  btnCtrl = 0,
  chkCtrl = 1,
  radCtrl = 2,
  resCtrl = 3,
  statText = 8,
  editText = 16,
  iconItem = 32,
  picItem = 64,
  itemDisable = 128,
  kButtonDialogItem = ctrlItem + btnCtrl,
  kResourceControlDialogItem = ctrlItem + resCtrl,
  kStaticTextDialogItem = statText,
  kUserDialogItem = userItem,
};

enum : DialogItemIndex {
  kAlertStdAlertOKButton = 1,
  kAlertStdAlertCancelButton = 2,
  ok = 1,
  cancel = 2,
};

// Pass as `behind` to put the new window in front of all others.
inline WindowRef const kFirstWindowOfClass = reinterpret_cast<WindowRef>(-1L);

using ModalFilterProcPtr = Boolean (*)(DialogRef dialog, EventRecord* event, DialogItemIndex* itemHit);
using ModalFilterUPP = ModalFilterProcPtr;

// Makes and shows the dialog of resource `dialogID` (DLOG/DITL), or null when
// the resource is missing or memory runs out. `storage` must be null; with
// `behind` kFirstWindowOfClass ((WindowRef)-1) it is in front of all windows.
DialogRef GetNewDialog(SInt16 dialogID, void* storage, WindowRef behind);
// Closes the dialog and frees its items. Null is ignored.
void DisposeDialog(DialogRef dialog);
WindowRef GetDialogWindow(DialogRef dialog);
CGrafPtr GetDialogPort(DialogRef dialog);
void SetPortDialogPort(DialogRef dialog);
// The dialog owning a window, or null when the window is no dialog.
DialogRef GetDialogFromWindow(WindowRef window);
// Kind, handle and rectangle (window-relative) of item `itemNo`. Any output
// may be null. An item that does not exist gives kind 0, a null handle and an
// empty rectangle.
void GetDialogItem(DialogRef dialog, DialogItemIndex itemNo, DialogItemType* itemType, Handle* item, Rect* box);
// The control of item `itemNo`: noErr, or errItemNotControl with a null
// control when the item does not exist or is no control.
OSErr GetDialogItemAsControl(DialogRef dialog, SInt16 itemNo, ControlRef* control);
// Sets the text of a text item from its item handle (a Str255). The text
// shows at the next UpdateDialog. An unknown or null handle is ignored.
void SetDialogItemText(Handle item, ConstStr255Param text);
// The text of a text item (at most 255 bytes); empty for an unknown handle.
void GetDialogItemText(Handle item, Str255 text);
// Redraws the items of `dialog` that meet `updateRgn` (all when null).
void UpdateDialog(DialogRef dialog, RgnHandle updateRgn);
// Whether the event belongs to a dialog: a click in a dialog's content, or a
// key or activate/update event while a dialog is in front.
Boolean IsDialogEvent(const EventRecord* event);
// Handles a dialog event. True, with the dialog and the enabled item hit,
// when the event hit an enabled control or item; false otherwise.
Boolean DialogSelect(const EventRecord* event, DialogRef* dialog, DialogItemIndex* itemHit);

// How AppendDITL places the items it adds.
using DITLMethod = SInt16;
enum : DITLMethod {
  overlayDITL = 0,       // at their rectangles as given
  appendDITLRight = 1,   // rectangles relative to the dialog's top right corner
  appendDITLBottom = 2,  // rectangles relative to the dialog's bottom left corner
};
// Adds the items of an item list to the dialog after its own, numbered on
// from them, and enlarges the window to hold them. The list is in the
// resource format, big-endian: the item count less one (2 bytes), then per
// item 4 reserved bytes, the rectangle (top, left, bottom, right: 2 bytes
// each), the kind (statText or kButtonDialogItem, with itemDisable), the
// length of the text, the text, and a zero byte when that length is odd.
// Other kinds are added as user items. The handle stays the caller's. A
// dialog that is not open, or a list that is cut short, is left as it was.
void AppendDITL(DialogRef theDialog, Handle theHandle, DITLMethod method);
// The number of items of the dialog; 0 when it is not open.
DialogItemIndex CountDITL(DialogRef theDialog);

// Shows alert `alertID` (ALRT/DITL) modally and returns the item number of
// the button pressed, or -1 when the resource is missing. `filterProc` is
// not called: the screen runs the alert with its own event handling.
DialogItemIndex Alert(SInt16 alertID, ModalFilterUPP filterProc);
DialogItemIndex NoteAlert(SInt16 alertID, ModalFilterUPP filterProc);
DialogItemIndex CautionAlert(SInt16 alertID, ModalFilterUPP filterProc);
DialogItemIndex StopAlert(SInt16 alertID, ModalFilterUPP filterProc);
// Texts substituted for ^0 to ^3 in the texts of alerts and dialogs shown
// afterwards. A null parameter leaves that text as it was.
void ParamText(ConstStr255Param param0, ConstStr255Param param1, ConstStr255Param param2, ConstStr255Param param3);

enum : OSErr {
  errItemNotControl = -30599,  // GetDialogItemAsControl on an item that is no control
};
