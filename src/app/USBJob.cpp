// SPDX-License-Identifier: GPL-3.0-or-later
// The USB transfer job: the loaded file, byte for byte, to the chosen cutter,
// one asynchronous write of at most 256 bytes in flight at a time, behind the
// progress dialog. The last chunk is filled with zero bytes up to the next
// multiple of 32; the progress counts the file's bytes only.
#include "CUSBMacOSX.h"
#include "USBTransferRule.h"
#include "Events.h"
#include "IOReturn.h"
#include "JobWords.h"
#include "MacMemory.h"
#include "ProgressDialog.h"
#include "QuickDraw.h"
#include "SimpleApp.h"

#include <cstdio>
#include <cstring>
#include <new>

namespace {

constexpr UInt32 kPollTicks = 5;
constexpr long kSleepAfterWrite = 1;
constexpr long kSleepAfterNothing = 5;

// Staging for the write in flight. The write reads it after WriteBytes has
// returned, so nothing touches it until the completion has come.
unsigned char sUSBBuffer[kUSBChunkSize];

// While a write is in flight: takes events through the progress dialog's
// own poll until that write has completed (`writePending` cleared by the
// completion, which this poll lets the run loop deliver), a cancel request
// or `ticks` ticks, whichever comes first. A click on Cancel and a cancel
// key count wherever they stand in the queue, whatever came before them;
// events the job does not use are dropped, as the progress updates drop
// them. The next chunk thus goes out as soon as the cutter took the last
// one. True on a cancel request.
Boolean PollCancel(ProgressDialog& progress, UInt32 ticks, const bool& writePending) {
  const UInt32 start = TickCount();
  UInt32 waited = 0;
  do {
    if (progress.CheckForCancel(static_cast<long>(ticks - waited))) return true;
    waited = TickCount() - start;
  } while (writePending && waited < ticks);
  return false;
}

// The progress dialog of the job whose cutter is being opened, and whether
// the user or the session asked to stop during the waits between attempts.
ProgressDialog* sOpeningProgress = nullptr;
bool sOpenCancelled = false;
// The cutter as the dialog names it, and the waits so far of this open: the
// dialog says which attempt comes next.
char sOpeningCutter[300] = "";
int sOpenWaits = 0;

// "USB cutter … is in use by another program: trying again, 2 of 5".
void ShowBusyNote(ProgressDialog& progress) {
  ++sOpenWaits;
  char note[400];
  if (sOpenWaits < kUSBOpenAttempts)
    std::snprintf(note, sizeof note, "%s is in use by another program: trying again, %d of %d", sOpeningCutter,
                  sOpenWaits + 1, kUSBOpenAttempts);
  else
    std::snprintf(note, sizeof note, "%s is in use by another program: tried %d times", sOpeningCutter,
                  kUSBOpenAttempts);
  progress.ShowNote(note);
}

// The wait between the attempts to open a cutter that another program
// holds, and whether it was cancelled. During the job's open it polls the
// progress dialog, so a Cancel click, Escape, Ctrl+period or the session's
// end stop the attempts at once; the job then ends as a cancelled one.
// Without a dialog, Delay.
void WaitBetweenOpenAttempts(UInt32 numTicks, UInt32* finalTicks) {
  if (sOpeningProgress == nullptr) {
    Delay(numTicks, finalTicks);
    return;
  }
  ShowBusyNote(*sOpeningProgress);
  // The dialog's own poll: it stays drawn, and a Cancel click, a cancel key
  // or the session's end stop the wait at once, as during the transfer.
  const UInt32 start = TickCount();
  UInt32 waited = 0;
  while (!sOpenCancelled && waited < numTicks) {
    if (sOpeningProgress->CheckForCancel(static_cast<long>(numTicks - waited))) sOpenCancelled = true;
    waited = TickCount() - start;
  }
  if (finalTicks != nullptr) *finalTicks = TickCount();
}

Boolean OpenAttemptsCancelled() { return sOpenCancelled; }

// The window's open: its windows go on drawing for the seconds the attempts
// take, and its Cancel button stays live.
const USBOpenBehaviour kWindowUSBOpen = {&WaitBetweenOpenAttempts, &OpenAttemptsCancelled};

}  // namespace

OSErr SimpleApp::DoSendUSBData(Handle data, CFStringRef fileName) {
  lastTransferStatus = noErr;
  lastOpenFailure = noErr;
  if (usbDevices == nullptr || currentUSBDevice < 0) return noErr;

  const UInt32 total = static_cast<UInt32>(GetHandleSize(data));
  if (total == 0) return noErr;

  HLockHi(usbDevices);
  CUSBMacOSX connection(reinterpret_cast<USBDeviceInfoRecord*>(*usbDevices)[currentUSBDevice], &kWindowUSBOpen);
  HUnlock(usbDevices);

  // A job that cannot start is a failure to tell, not a success.
  ProgressDialog* progress = new (std::nothrow) ProgressDialog;
  if (progress == nullptr) {
    lastTransferStatus = memFullErr;
    return memFullErr;
  }

  GrafPtr savedPort;
  GetPort(&savedPort);

  SInt32 result = noErr;
  if (progress->CreateDialog(static_cast<long>(total), fileName)) {
    NameJobDevice(*this, false, sOpeningCutter, sizeof sOpeningCutter);
    progress->ShowDestination(fileName, sOpeningCutter);
    sOpeningProgress = progress;
    sOpenCancelled = false;
    sOpenWaits = 0;
    result = connection.OpenUSBComm();
    sOpeningProgress = nullptr;
    progress->ShowNote("");
    if (result != noErr) lastOpenFailure = connection.OpenFailureCause();
    // Cancelled while a busy cutter was waited for: no failure to tell.
    const bool openCancelled = result != noErr && lastOpenFailure == kIOReturnAborted;
    if (openCancelled) {
      result = noErr;
      lastOpenFailure = noErr;
      lastJobCancelled = true;
    } else if (result == noErr) {
      CloseAtExit(&connection);
      HLockHi(data);
      UInt32 sent = 0;
      bool cancelled = false;
      do {
        if (!connection.writePending) {
          const UInt32 length = total - sent < kUSBChunkSize ? total - sent : kUSBChunkSize;
          std::memcpy(sUSBBuffer, *data + sent, length);
          UInt32 count = FillUSBChunk(sUSBBuffer, length);
          const UInt32 fill = count - length;
          result = connection.WriteBytes(sUSBBuffer, &count);
          // Only a write that started moves the progress on; one that was
          // refused sent nothing, whatever it left in the count.
          if (result == noErr) sent += count - fill;
          const long sleep = count == 0 ? kSleepAfterNothing : kSleepAfterWrite;
          if (progress->UpdateProgressIndicator(static_cast<long>(sent), static_cast<long>(total), sleep)) {
            cancelled = true;
            break;
          }
        } else if (PollCancel(*progress, kPollTicks, connection.writePending)) {
          cancelled = true;
          break;
        }
      } while (result == noErr && (sent < total || connection.writePending));
      HUnlock(data);
      lastJobBytesSent = sent;
      lastJobCancelled = cancelled;

      // The completion of the last write is only looked at by a following
      // WriteBytes, and there is none after the last chunk: ask for it here so
      // that a failed last write is not reported as a whole transfer.
      if (result == noErr && !cancelled) result = connection.LastWriteStatus();
    }
    CloseAtExit(static_cast<CUSBMacOSX*>(nullptr));
    const SInt32 closed = connection.CloseUSBComm();
    if (result == noErr && !openCancelled) result = closed;
  } else {
    // The dialog's items are handles: without memory for them, memFullErr.
    result = MemError() == memFullErr ? SInt32(memFullErr) : SInt32(resNotFound);
  }

  delete progress;
  SetPort(savedPort);

  lastTransferStatus = result;
  return static_cast<OSErr>(result);
}
