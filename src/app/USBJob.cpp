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

// The next chunk, staged while a write is in flight, so that the
// completion of that write starts it at once, still one write in flight,
// instead of after the event call has returned to the job. The job counts a
// write so started at its next pass, as if it had started it then. The
// write reads its buffer after WriteBytes has returned, so nothing touches
// a buffer until its completion has come: two buffers, used in turn.
struct NextUSBChunk {
  explicit NextUSBChunk(CUSBMacOSX& c) : connection(c) {
    connection.afterWriteCompletion = &StartFromCompletion;
    connection.afterWriteRefCon = this;
  }
  ~NextUSBChunk() { connection.afterWriteCompletion = nullptr; }
  NextUSBChunk(const NextUSBChunk&) = delete;
  NextUSBChunk& operator=(const NextUSBChunk&) = delete;

  // Fills the free buffer with the file's bytes from `offset` (at most one
  // chunk, the end filled as the rule asks); returns it and the bytes to write.
  unsigned char* Fill(const char* file, UInt32 offset, UInt32 total, UInt32& count, UInt32& fill) {
    unsigned char* buffer = buffers[free];
    const UInt32 length = total - offset < kUSBChunkSize ? total - offset : kUSBChunkSize;
    std::memcpy(buffer, file + offset, length);
    count = FillUSBChunk(buffer, length);
    fill = count - length;
    return buffer;
  }
  // A write of `buffer` started: the other one is free from now on.
  void Started(const unsigned char* buffer) { free = buffer == buffers[0] ? 1 : 0; }
  void Stage(const char* file, UInt32 offset, UInt32 total) {
    staged = offset < total;
    if (staged) Fill(file, offset, total, stagedCount, stagedFill);
  }

  static void StartFromCompletion(void* refCon) {
    auto* next = static_cast<NextUSBChunk*>(refCon);
    // A failed write is handed back to the job by its next WriteBytes.
    if (!next->staged || next->connection.LastWriteStatus() != kIOReturnSuccess) return;
    UInt32 count = next->stagedCount;
    if (next->connection.WriteBytes(next->buffers[next->free], &count) != noErr) return;
    next->staged = false;
    next->started = true;
    next->Started(next->buffers[next->free]);
  }

  CUSBMacOSX& connection;
  unsigned char buffers[2][kUSBChunkSize] = {};
  int free = 0;
  bool staged = false;  // the free buffer holds the next chunk
  UInt32 stagedCount = 0;
  UInt32 stagedFill = 0;
  bool started = false;  // the completion started it; not counted yet
};

// While a write is in flight: takes events through the progress dialog's
// own poll until that write has completed (`writePending` cleared by the
// completion, which this poll lets the run loop deliver; the completion may
// have started the next chunk at once), a cancel request
// or `ticks` ticks, whichever comes first. A click on Cancel and a cancel
// key count wherever they stand in the queue, whatever came before them;
// events the job does not use are dropped, as the progress updates drop
// them. The next chunk thus goes out as soon as the cutter took the last
// one. True on a cancel request.
Boolean PollCancel(ProgressDialog& progress, UInt32 ticks, const NextUSBChunk& next) {
  const UInt32 start = TickCount();
  UInt32 waited = 0;
  do {
    if (progress.CheckForCancel(static_cast<long>(ticks - waited))) return true;
    waited = TickCount() - start;
  } while (next.connection.writePending && !next.started && waited < ticks);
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
      NextUSBChunk next(connection);
      do {
        if (!connection.writePending || next.started) {
          UInt32 count = 0;
          if (next.started) {
            // The completion of the last write started this one.
            count = next.stagedCount;
            sent += next.stagedCount - next.stagedFill;
            next.started = false;
          }
          // Nothing in flight, or the write started so has completed in the
          // same event call already: the job starts the next one itself.
          if (!connection.writePending && sent < total) {
            UInt32 fill = 0;
            unsigned char* buffer = next.Fill(*data, sent, total, count, fill);
            result = connection.WriteBytes(buffer, &count);
            // Only a write that started moves the progress on; one that was
            // refused sent nothing, whatever it left in the count.
            if (result == noErr) {
              next.Started(buffer);
              sent += count - fill;
            }
          }
          if (result == noErr) next.Stage(*data, sent, total);
          // With nothing in flight (the last chunk has gone) there is no
          // completion to wait for.
          const long sleep = count == 0 ? kSleepAfterNothing : (connection.writePending ? kSleepAfterWrite : 0);
          if (progress->UpdateProgressIndicator(static_cast<long>(sent), static_cast<long>(total), sleep)) {
            cancelled = true;
            break;
          }
        } else if (PollCancel(*progress, kPollTicks, next)) {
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
