// SPDX-License-Identifier: GPL-3.0-or-later
// A file dropped on the main window: sent to the port or cutter that the
// Send items would use, after asking which when both are chosen. Anything
// but one file is refused with the reason.
#include <cstdio>

#include "AppleEvents.h"

#include "LocalizedText.h"
#include "Dialogs.h"
#include "Files.h"
#include "JobWords.h"
#include "LaunchServices.h"
#include "SimpleApp.h"
#include "TextUtils.h"

namespace {

enum : DialogItemIndex { kSendToCutterButton = 1, kSendToPortButton = 2 };

void TellRefusal(const char* why, const char* whatToDo) {
  Str255 first;
  Str255 second;
  CopyCStringToPascal(why, first);
  CopyCStringToPascal(whatToDo, second);
  ParamText(first, second, nullptr, nullptr);
  Alert(kDropRefusedAlertID, nullptr);
}

constexpr const char* kDropOneFile =
    LocalizableText("Drop", "Drop one file on the window to send it to the chosen port or cutter.");

// "“sign.plt”", from the display name, or "the file" without one.
void QuotedName(FSRef* fileRef, char* text, size_t size) {
  std::snprintf(text, size, "%s", LocalizedText("Drop", "the file"));
  CFStringRef name = nullptr;
  if (LSCopyDisplayNameForRef(fileRef, &name) != noErr || name == nullptr) return;
  char display[256];
  if (CFStringGetCString(name, display, sizeof display, kCFStringEncodingUTF8))
    std::snprintf(text, size, LocalizedText("Drop", "\xE2\x80\x9C%s\xE2\x80\x9D"), display);
  CFRelease(name);
}

}  // namespace

OSErr SimpleApp::DoDropCommand(const AppleEvent* dropEvent) {
  AEDescList files = {typeNull, nullptr};
  long count = 0;
  if (AEGetParamDesc(dropEvent, keyDirectObject, typeAEList, &files) != noErr || AECountItems(&files, &count) != noErr)
    count = 0;
  FSRef fileRef;
  OSErr result = errAEDescNotFound;
  if (count == 1) {
    AEKeyword keyword;
    AEDesc item;
    result = AEGetNthDesc(&files, 1, typeFSRef, &keyword, &item);
    if (result == noErr) {
      result = AEGetDescData(&item, &fileRef, sizeof fileRef);
      AEDisposeDesc(&item);
    }
  }
  AEDisposeDesc(&files);

  if (count > 1) {
    char why[128];
    std::snprintf(why, sizeof why, LocalizedText("Drop", "%ld files were dropped: Plotfeed sends one file at a time."),
                  count);
    TellRefusal(why, LocalizedText("Drop", kDropOneFile));
    return paramErr;
  }
  if (result != noErr) {
    TellRefusal(LocalizedText("Drop", "What was dropped is not a file."), LocalizedText("Drop", kDropOneFile));
    return result;
  }
  // A folder is refused here, before any question about where it goes.
  char path[1024];
  FSRef checked;
  Boolean isFolder = false;
  result = OSErr(FSRefMakePath(&fileRef, reinterpret_cast<UInt8*>(path), sizeof path));
  if (result == noErr) result = OSErr(FSPathMakeRef(reinterpret_cast<const UInt8*>(path), &checked, &isFolder));
  char name[300];
  QuotedName(&fileRef, name, sizeof name);
  // At the start of a sentence below.
  if (name[0] == 't') name[0] = 'T';
  if (result == noErr && isFolder) {
    char why[400];
    std::snprintf(why, sizeof why, LocalizedText("Drop", "%s is a folder, not a file: nothing was sent."), name);
    TellRefusal(why, LocalizedText("Drop", kDropOneFile));
    return notAFileErr;
  }
  if (result != noErr) {
    char why[400];
    std::snprintf(why, sizeof why, LocalizedText("Drop", "%s is not there any more: nothing was sent."), name);
    TellRefusal(why, LocalizedText("Drop", kDropOneFile));
    return result;
  }
  return DoSendToChosenDevice(&fileRef);
}

OSErr SimpleApp::DoSendToChosenDevice(FSRef* fileRef) {
  const bool port = currentSerialPort >= 0;
  const bool cutter = currentUSBDevice >= 0;
  if (!port && !cutter) {
    TellRefusal(LocalizedText("Drop", "No serial port or USB cutter is chosen: nothing was sent."),
                LocalizedText("Drop", "Choose one in the Serial Port or USB Device menu, then send the file again."));
    return paramErr;
  }
  Boolean viaSerial = port;
  if (port && cutter) {
    char name[300];
    QuotedName(fileRef, name, sizeof name);
    char portWords[300];
    char cutterWords[300];
    NameJobDevice(*this, true, portWords, sizeof portWords);
    NameJobDevice(*this, false, cutterWords, sizeof cutterWords);
    Str255 nameText;
    Str255 portText;
    Str255 cutterText;
    CopyCStringToPascal(name, nameText);
    CopyCStringToPascal(portWords, portText);
    CopyCStringToPascal(cutterWords, cutterText);
    ParamText(nameText, portText, cutterText, nullptr);
    const DialogItemIndex pressed = Alert(kDropWhichDeviceAlertID, nullptr);
    if (pressed == kSendToCutterButton)
      viaSerial = false;
    else if (pressed == kSendToPortButton)
      viaSerial = true;
    else
      return userCanceledErr;
  }
  return DoSendFile(viaSerial, fileRef);
}
