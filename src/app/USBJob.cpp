// SPDX-License-Identifier: GPL-3.0-or-later
// The USB transfer job: the loaded file, byte for byte, to the chosen cutter,
// through the transfer core's USB feed (one asynchronous write of at most 256
// bytes in flight at a time, the last chunk filled with zero bytes up to the
// next multiple of 32), behind the progress dialog. The progress counts the
// file's bytes only.
#include "ByteSource.h"

#include "LocalizedText.h"
#include "CUSBMacOSX.h"
#include "USBTransferRule.h"
#include "UsbFeed.h"
#include "Events.h"
#include "IOReturn.h"
#include "JobDrawingView.h"
#include "JobWords.h"
#include "MacMemory.h"
#include "ProgressDialog.h"
#include "QuickDraw.h"
#include "SimpleApp.h"

#include <cstdio>
#include <new>

namespace {

constexpr UInt32 kPollTicks = 5;
constexpr long kSleepAfterWrite = 1;
constexpr long kSleepAfterNothing = 5;

// The window's pace: the rule's 256-byte chunks, one staged while the write
// before it is in flight (the completion of that write starts it at once),
// and the progress and the key poll after every chunk.
constexpr transfer::TransferPace kWindowUSBPace{kUSBChunkSize, 1};

// The progress dialog as the core's hooks. After a chunk went: the update,
// which polls one event (a tick at most while the write is in flight; five
// once the last one has completed). While a write is in flight: the
// dialog's own poll, until that write has completed (the completion, which
// the poll lets the run loop deliver, may have started the next chunk at
// once), a cancel request or five ticks, whichever comes first. A click on
// Cancel and a cancel key count wherever they stand in the queue, whatever
// came before them; events the job does not use are dropped, as the
// progress updates drop them. The next chunk thus goes out as soon as the
// cutter took the last one. The dialog counts the bytes handed to the
// cutter; the outcome line those whose writes completed.
//
// A poll that saw Pause holds the job there: the dialog is polled (Cancel,
// the quit and the session's end still stop it) and the write in flight
// completes, but its completion starts nothing, and the feed's loop runs
// again only at Resume, with the next chunk.
class WindowUSBHooks final : public transfer::TransferHooks {
 public:
  WindowUSBHooks(ProgressDialog& progress, JobDrawingView& drawing, const CUSBMacOSX& connection, UInt32 total)
      : progress_(progress), drawing_(drawing), connection_(connection), total_(total) {}
  bool Moved(const transfer::TransferCount& count, bool started) override {
    drawing_.Taken(count.reached);
    const long sleep = !started ? kSleepAfterNothing : (connection_.writePending ? kSleepAfterWrite : 0);
    if (progress_.UpdateProgressIndicator(static_cast<long>(count.handedOver), static_cast<long>(total_), sleep))
      return true;
    return progress_.WaitWhilePaused();
  }
  bool WaitForDevice(const transfer::DeviceWait& wait) override {
    const UInt32 start = TickCount();
    UInt32 waited = 0;
    do {
      if (progress_.CheckForCancel(static_cast<long>(kPollTicks - waited))) return true;
      if (progress_.WaitWhilePaused()) return true;
      waited = TickCount() - start;
    } while (wait.inFlight() && waited < kPollTicks);
    return false;
  }
  bool HoldsWrites() override { return progress_.Paused(); }

 private:
  ProgressDialog& progress_;
  JobDrawingView& drawing_;
  const CUSBMacOSX& connection_;
  UInt32 total_;
};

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
    std::snprintf(note, sizeof note, LocalizedText("USBJob", "%s is in use by another program: trying again, %d of %d"),
                  sOpeningCutter, sOpenWaits + 1, kUSBOpenAttempts);
  else
    std::snprintf(note, sizeof note, LocalizedText("USBJob", "%s is in use by another program: tried %d times"),
                  sOpeningCutter, kUSBOpenAttempts);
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
    JobDrawingView drawing(progress->dialog, jobLook);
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
      transfer::MemorySource source(*data, total);
      WindowUSBHooks hooks(*progress, drawing, connection, total);
      transfer::TransferResult transferred;
      // Paused while the cutter was being opened: not a byte before Resume.
      if (progress->WaitWhilePaused()) {
        transferred.end = transfer::TransferResult::End::kCancelled;
      } else {
        transfer::UsbFeed feed(connection, source, kWindowUSBPace, hooks);
        transferred = feed.Run();
      }
      HUnlock(data);
      drawing.Taken(transferred.count.reached, true);
      lastJobBytesSent = static_cast<UInt32>(transferred.count.reached);
      lastJobBytesAtMost = transferred.reachedAtMost;
      lastJobCancelled = transferred.end == transfer::TransferResult::End::kCancelled;
      // A failed write, the last one's included, is not a whole transfer.
      if (transferred.end == transfer::TransferResult::End::kWrite) result = transferred.code;
    }
    CloseAtExit(static_cast<CUSBMacOSX*>(nullptr));
    const SInt32 closed = connection.CloseUSBComm();
    if (result == noErr && !openCancelled) result = closed;
  } else {
    // The dialog's items are handles: without memory for them, memFullErr.
    result = MemError() == memFullErr ? SInt32(memFullErr) : SInt32(resNotFound);
  }

  lastJobPausedTicks = progress->PausedTicks();
  delete progress;
  SetPort(savedPort);

  lastTransferStatus = result;
  return static_cast<OSErr>(result);
}
