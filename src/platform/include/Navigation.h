// SPDX-License-Identifier: GPL-3.0-or-later
// Navigation Services: the open-file dialog.
//
// NavGetFile runs the screen's file chooser as a nested modal dialog. The
// chosen files come back in the reply's selection, a list of typeFSRef
// items.
#pragma once

#include "AppleEvents.h"
#include "ItemDrawings.h"
#include "MacTypes.h"

using NavDialogOptionFlags = UInt32;

enum : NavDialogOptionFlags {
  kNavNoTypePopup = 0x00000001,
  kNavDontAutoTranslate = 0x00000002,
  kNavDontAddTranslateItems = 0x00000004,
  kNavAllFilesInPopup = 0x00000010,
  kNavAllowStationery = 0x00000020,
  kNavAllowPreviews = 0x00000040,
  kNavAllowMultipleFiles = 0x00000080,
  kNavAllowInvisibleFiles = 0x00000100,
  // What NavGetDefaultDialogOptions gives: 0xE4.
  kNavDefaultNavDlogOptions =
      kNavDontAddTranslateItems | kNavAllowStationery | kNavAllowPreviews | kNavAllowMultipleFiles,
};

enum : UInt16 {
  kNavDialogOptionsVersion = 0,
  kNavReplyRecordVersion = 1,
};

struct NavDialogOptions {
  UInt16 version;
  NavDialogOptionFlags dialogOptionFlags;
  Point location;  // top left of the dialog; (-1, -1) lets the screen place it
  Str255 clientName;
  Str255 windowTitle;  // empty: the screen's own title
  Str255 actionButtonLabel;
  Str255 cancelButtonLabel;
  Str255 message;
  UInt32 preferenceKey;
};

struct NavReplyRecord {
  UInt16 version;
  Boolean validRecord;  // true when `selection` holds the chosen files
  Boolean replacing;
  Boolean isStationery;
  Boolean translationNeeded;
  AEDescList selection;  // typeFSRef items
};

using NavTypeListHandle = Handle;
// The dialog's callbacks. This platform's chooser takes a preview only:
// pass null for the others.
struct OpaqueNavEventUPP;
struct OpaqueNavPreviewUPP;
struct OpaqueNavObjectFilterUPP;
using NavEventUPP = OpaqueNavEventUPP*;
using NavPreviewUPP = OpaqueNavPreviewUPP*;
using NavObjectFilterUPP = OpaqueNavObjectFilterUPP*;

// The preview beside the chooser's list, in this platform's own form: the
// callback is given the path of the selected file (UTF-8), fills `preview`
// with NavSetPreviewDrawing and returns true, or returns false to show
// nothing. It is called on every change of the selection while the chooser
// is up (nested in NavGetFile, on the main thread): its work must be
// bounded. `callBackUD` is NavGetFile's.
struct NavPreviewRecord;
using NavPreviewProcPtr = Boolean (*)(const char* path, NavPreviewRecord* preview, void* callBackUD);
NavPreviewUPP NewNavPreviewUPP(NavPreviewProcPtr proc);
void DisposeNavPreviewUPP(NavPreviewUPP upp);
// The drawing to show (as SetDialogItemDrawing takes it) and a line under
// it (may be null).
void NavSetPreviewDrawing(NavPreviewRecord* preview, const DialogDrawingPoint* points, const UInt32* lineLengths,
                          UInt32 lineCount, const char* caption);

// Fills `dialogOptions` with the defaults: flags kNavDefaultNavDlogOptions,
// empty texts, location (-1, -1). paramErr for null.
OSErr NavGetDefaultDialogOptions(NavDialogOptions* dialogOptions);

// Runs the open-file dialog and fills `reply`. The screen offers one file
// unless kNavAllowMultipleFiles is set, and no preview unless
// kNavAllowPreviews is set; every file can be chosen. On success the reply
// is valid and its selection holds one typeFSRef item per chosen file; the
// caller disposes it with NavDisposeReply. When the user cancels:
// userCanceledErr and an invalid reply that needs no disposal (so on every
// failure). `defaultLocation` (may be null), a typeFSRef: a folder the
// dialog opens in, or a file it opens at, in its folder with the file
// selected; one that is not there any more is not used. `previewProc`,
// with kNavAllowPreviews, gives the preview of the selected file. Other
// non-null callbacks, type lists or null arguments give paramErr.
OSErr NavGetFile(AEDesc* defaultLocation, NavReplyRecord* reply, NavDialogOptions* dialogOptions, NavEventUPP eventProc,
                 NavPreviewUPP previewProc, NavObjectFilterUPP filterProc, NavTypeListHandle typeList,
                 void* callBackUD);

// Releases the reply's selection and marks it invalid. paramErr for null.
OSErr NavDisposeReply(NavReplyRecord* reply);
