// SPDX-License-Identifier: GPL-3.0-or-later
// The Send command: choose a file, read it whole, send it, and tell the user
// when it could not be sent.
#include "CoreFoundation.h"

#include "LocalizedText.h"
#include "Files.h"
#include "Events.h"
#include "IOReturn.h"
#include "JobHistory.h"
#include "JobLook.h"
#include "JobOutcome.h"
#include "JobWords.h"
#include "LaunchServices.h"
#include "MacMemory.h"
#include "Menus.h"
#include "NoCutterJobAlert.h"
#include "SendFailureAlert.h"
#include "SimpleApp.h"

#include <cstdio>
#include <cstring>
#include <ctime>

namespace {

// "File “name”", from the file's display name when it can be had.
void NameFile(FSRef* fileRef, char* where, size_t size) {
  std::snprintf(where, size, "%s", LocalizedText("JobWords", "The file"));
  CFStringRef name = nullptr;
  if (LSCopyDisplayNameForRef(fileRef, &name) != noErr || name == nullptr) return;
  char text[256];
  if (CFStringGetCString(name, text, sizeof text, kCFStringEncodingUTF8))
    std::snprintf(where, size, LocalizedText("JobWords", "File \xE2\x80\x9C%s\xE2\x80\x9D"), text);
  CFRelease(name);
}

// The display name of the chosen file, "" when it cannot be had.
void FileDisplayName(FSRef* fileRef, char* name, size_t size) {
  name[0] = '\0';
  CFStringRef display = nullptr;
  if (LSCopyDisplayNameForRef(fileRef, &display) != noErr || display == nullptr) return;
  if (!CFStringGetCString(display, name, CFIndex(size), kCFStringEncodingUTF8)) name[0] = '\0';
  CFRelease(display);
}

// The failure alert's second line, as a C string.
void FailureReason(SInt32 code, const char* where, SendFailureSubject subject, char reason[256]) {
  Str255 line;
  DescribeSendFailure(code, where, line, subject);
  std::memcpy(reason, line + 1, line[0]);
  reason[line[0]] = '\0';
}

// Keeps `outcome` as the main window's line about the last job, and shows it.
void TellOutcome(SimpleApp& app, JobOutcome outcome) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  if (localtime_r(&now, &local) != nullptr) {
    outcome.hour = local.tm_hour;
    outcome.minute = local.tm_min;
  }
  FormatJobOutcome(outcome, app.lastOutcome, sizeof app.lastOutcome);
  app.ShowConnectionStatus();
}

// The chosen port or cutter is not attached: say so, and send nothing.
bool RefuseAbsentDevice(SimpleApp& app, Boolean viaSerial) {
  if (!app.ChosenDeviceAbsent(viaSerial)) return false;
  char where[300];
  NameJobDevice(app, viaSerial, where, sizeof where);
  char reason[256];
  FailureReason(kIOReturnNotAttached, where, kSendFailureDevice, reason);
  TellOutcome(app, JobOutcome{kJobFailed, "", 0, 0, where, 0, 0, 0, reason});
  ShowSendFailure(kIOReturnNotAttached, where);
  return true;
}

}  // namespace

OSErr SimpleApp::DoSendCommand(Boolean viaSerial) {
  // Ask for no file when the job could not go.
  if (RefuseAbsentDevice(*this, viaSerial)) return OSErr(kIOReturnNotAttached & 0xFFFF);
  FSRef fileRef;
  OSErr result = DoChooseFile(&fileRef);
  if (result != noErr) {
    if (result != userCanceledErr)
      ShowSendFailure(result, LocalizedText("JobWords", "The open-file dialog"), kSendFailureFile);
    return result;
  }
  return DoSendFile(viaSerial, &fileRef);
}

OSErr SimpleApp::DoSendFile(Boolean viaSerial, FSRef* fileRef) {
  if (RefuseAbsentDevice(*this, viaSerial)) return OSErr(kIOReturnNotAttached & 0xFFFF);
  char where[300];
  char name[256];
  FileDisplayName(fileRef, name, sizeof name);
  char path[1024];
  if (FSRefMakePath(fileRef, reinterpret_cast<UInt8*>(path), sizeof path) != noErr) path[0] = '\0';

  Handle data = nullptr;
  OSErr result = DoReadFile(fileRef, &data);
  if (result != noErr) {
    NameFile(fileRef, where, sizeof where);
    char reason[256];
    FailureReason(result, where, kSendFailureFile, reason);
    JobOutcome outcome{kJobFailed, name, 0, 0, "", 0, 0, 0, reason};
    TellOutcome(*this, outcome);
    char device[300];
    NameJobDevice(*this, viaSerial, device, sizeof device, true);
    outcome.where = device;
    RecordJobInHistory(outcome, path);
    ShowSendFailure(result, where, kSendFailureFile);
    return result;
  }

  // A document, a picture or an archive chosen by mistake would be cut as
  // garbage: it goes only when the user says so.
  HLock(data);
  const plotlang::Classification found = ClassifyJob(*data, size_t(GetHandleSize(data)));
  HUnlock(data);
  if (found.IsNoCutterJob()) {
    NameFile(fileRef, where, sizeof where);
    if (!SendAnywayAsked(found, where)) {
      char reason[256];
      KeptBackReason(found, reason, sizeof reason);
      JobOutcome outcome{kJobFailed, name, long(GetHandleSize(data)), 0, "", 0, 0, 0, reason};
      DisposeHandle(data);
      TellOutcome(*this, outcome);
      char device[300];
      NameJobDevice(*this, viaSerial, device, sizeof device, true);
      outcome.where = device;
      RecordJobInHistory(outcome, path);
      return userCanceledErr;
    }
  }

  RememberFolderOf(fileRef);
  RememberLastJob(fileRef, viaSerial, name);

  CFStringRef fileName = nullptr;
  LSCopyDisplayNameForRef(fileRef, &fileName);
  // The line about the last job stands until this one starts.
  lastOutcome[0] = '\0';
  ShowConnectionStatus();

  // The drawing and size of the job, read from the handle before the job
  // starts, in bounded time; a file the reader does not understand shows
  // none and goes as before.
  HLock(data);
  const JobLook look = LookAtJob(*data, size_t(GetHandleSize(data)), kJobLookBounds);
  HUnlock(data);

  lastTransferStatus = noErr;
  lastOpenFailure = noErr;
  lastJobBytesSent = 0;
  lastJobBytesAtMost = false;
  lastJobCancelled = false;
  lastJobPausedTicks = 0;
  jobLook = &look;
  const UInt32 started = TickCount();
  if (viaSerial)
    result = DoSendSerialData(data, fileName);
  else
    result = DoSendUSBData(data, fileName);
  const double seconds = double(TickCount() - started) / 60.0;
  jobLook = nullptr;

  if (fileName != nullptr) CFRelease(fileName);
  Size sent = GetHandleSize(data);
  DisposeHandle(data);

  char device[300];
  NameJobDevice(*this, viaSerial, device, sizeof device, true);
  JobOutcome outcome{kJobSent, name, long(sent), long(lastJobBytesSent), device, seconds, 0, 0, "", lastJobBytesAtMost};
  outcome.pausedSeconds = double(lastJobPausedTicks) / 60.0;
  outcome.drawingSize = look.size;

  // The job's OSErr keeps only the low half of its code; the whole code
  // tells an errno from an IOReturn. A cancelled transfer is no failure.
  if (result != noErr || lastTransferStatus != noErr) {
    SInt32 code = lastTransferStatus != noErr ? lastTransferStatus : SInt32(result);
    // "device not open" says nothing: name why the open failed.
    if (code == kIOReturnNotOpen && lastOpenFailure != noErr) code = lastOpenFailure;
    NameJobDevice(*this, viaSerial, where, sizeof where);
    char reason[256];
    FailureReason(code, where, kSendFailureDevice, reason);
    outcome.kind = kJobFailed;
    outcome.reason = reason;
    TellOutcome(*this, outcome);
    RecordJobInHistory(outcome, path);
    ShowSendFailure(code, where);
  } else if (sent == 0) {
    outcome.kind = kJobEmpty;
    TellOutcome(*this, outcome);
    RecordJobInHistory(outcome, path);
    NameFile(fileRef, where, sizeof where);
    ShowEmptyFileNote(where);
  } else {
    outcome.kind = lastJobCancelled ? kJobStopped : kJobSent;
    TellOutcome(*this, outcome);
    RecordJobInHistory(outcome, path);
  }
  return result;
}
