// SPDX-License-Identifier: GPL-3.0-or-later
#include "AppleEvents.h"
#include "Files.h"
#include "Navigation.h"
#include "SimpleApp.h"

namespace {

// No type pop-up, no previews, one file only; every other default stays.
const NavDialogOptionFlags kChooserFlagsToggled = kNavNoTypePopup | kNavAllowPreviews | kNavAllowMultipleFiles;

}  // namespace

OSErr SimpleApp::DoChooseFile(FSRef* fileRef) {
  NavDialogOptions options;
  NavGetDefaultDialogOptions(&options);
  options.dialogOptionFlags ^= kChooserFlagsToggled;

  // The chooser opens at the last job's file, selected, while the program
  // runs, else in the folder of the last file sent, when they are there.
  AEDesc lastFolder = {typeNull, nullptr};
  FSRef folderRef;
  if (hasLastJob)
    AECreateDesc(typeFSRef, &lastJobFile, sizeof lastJobFile, &lastFolder);
  else if (CopyLastFolder(&folderRef))
    AECreateDesc(typeFSRef, &folderRef, sizeof folderRef, &lastFolder);

  NavReplyRecord reply;
  OSErr result = NavGetFile(lastFolder.descriptorType == typeNull ? nullptr : &lastFolder, &reply, &options, nullptr,
                            nullptr, nullptr, nullptr, nullptr);
  AEDisposeDesc(&lastFolder);
  if (result != noErr || !reply.validRecord) {
    if (reply.validRecord) NavDisposeReply(&reply);
    // The caller reads the file whenever this returns 0, so a success
    // without a valid reply must not pass as one.
    return result != noErr ? result : OSErr(errAEDescNotFound);
  }

  long count = 0;
  result = AECountItems(&reply.selection, &count);
  if (result == noErr) {
    // A valid reply that holds no item names no file either.
    result = errAEDescNotFound;
    for (long i = 1; i <= count; ++i) {
      AEKeyword keyword;
      AEDesc item;
      result = AEGetNthDesc(&reply.selection, i, typeFSRef, &keyword, &item);
      if (result != noErr) continue;
      result = AEGetDescData(&item, fileRef, sizeof(FSRef));
      AEDisposeDesc(&item);
      if (result == noErr) break;  // the first item that is a file wins
    }
  }
  NavDisposeReply(&reply);
  return result;
}
