// SPDX-License-Identifier: GPL-3.0-or-later
// The serial transfer job: the loaded file, byte for byte, to the chosen port
// through the transfer core's serial writer, in chunks of at most 256 bytes,
// behind the progress dialog. The port never blocks a write; the rest of a
// chunk it took only part of is offered again after the next poll.
#include "ByteSource.h"
#include "CSerialMacOSX.h"
#include "CoreFoundation.h"
#include "SerialWriter.h"
#include "Events.h"
#include "IOReturn.h"
#include "JobDrawingView.h"
#include "JobWords.h"
#include "MacMemory.h"
#include "ProgressDialog.h"
#include "QuickDraw.h"
#include "SendFailure.h"
#include "SimpleApp.h"
#include "Sound.h"

#include <cstdio>
#include <new>

namespace {

// The window's pace: 256-byte chunks, and the progress and the key poll
// after every one.
constexpr transfer::TransferPace kWindowSerialPace{256, 0};
constexpr long kSleepAfterWrite = 1;
constexpr long kSleepAfterNothing = 5;
// How long the screen may draw before the close, which can hold the main
// thread for up to 30 seconds of drain.
constexpr UInt32 kDrawBeforeClose = 1;

// The port's descriptor in the screen's wait while the job runs: the poll
// after a chunk ends as soon as the port can take more, not at the end of
// its tick. Still one poll per chunk.
class PortRoomWatch {
 public:
  explicit PortRoomWatch(int fd)
      : descriptor_(CFFileDescriptorCreate(nullptr, fd, false, nullptr, nullptr)),
        source_(CFFileDescriptorCreateRunLoopSource(nullptr, descriptor_, 0)) {
    if (source_ != nullptr) CFRunLoopAddSource(CFRunLoopGetCurrent(), source_, kCFRunLoopDefaultMode);
  }
  ~PortRoomWatch() {
    if (source_ != nullptr) {
      CFRunLoopRemoveSource(CFRunLoopGetCurrent(), source_, kCFRunLoopDefaultMode);
      CFRelease(source_);
    }
    if (descriptor_ != nullptr) {
      CFFileDescriptorInvalidate(descriptor_);
      CFRelease(descriptor_);
    }
  }
  PortRoomWatch(const PortRoomWatch&) = delete;
  PortRoomWatch& operator=(const PortRoomWatch&) = delete;
  // The next wait ends when the port has room (once).
  void Arm() { CFFileDescriptorEnableCallBacks(descriptor_, kCFFileDescriptorWriteCallBack); }
  void Disarm() { CFFileDescriptorDisableCallBacks(descriptor_, kCFFileDescriptorWriteCallBack); }

 private:
  CFFileDescriptorRef descriptor_;
  CFRunLoopSourceRef source_;
};

// The progress dialog as the core's hooks: after a chunk the port took
// (part of), the update with a tick's poll, which ends as soon as the port
// has room for the next; after one it took nothing of (its queue is full,
// or the line stopped by XOFF), the update with five ticks' poll, whole.
// A poll that saw Pause holds the job there, with nothing armed: the port
// is given nothing more (the line idles once it has sent what it holds)
// and the dialog is polled until Resume or a cancel.
class WindowSerialHooks final : public transfer::TransferHooks {
 public:
  WindowSerialHooks(ProgressDialog& progress, JobDrawingView& drawing, UInt32 total, int fd)
      : progress_(progress), drawing_(drawing), total_(total), room_(fd) {}
  bool Moved(const transfer::TransferCount& count, bool) override {
    room_.Arm();
    const bool cancelled = Update(count, kSleepAfterWrite);
    // A poll that ended for another reason leaves nothing armed behind it,
    // nor does a pause: a port with room would end every paused poll.
    room_.Disarm();
    return cancelled || progress_.WaitWhilePaused();
  }
  bool WaitForDevice(const transfer::DeviceWait&) override {
    return Update(last_, kSleepAfterNothing) || progress_.WaitWhilePaused();
  }

 private:
  bool Update(const transfer::TransferCount& count, long sleep) {
    last_ = count;
    drawing_.Taken(count.reached);
    return progress_.UpdateProgressIndicator(static_cast<long>(count.handedOver), static_cast<long>(total_), sleep);
  }
  ProgressDialog& progress_;
  JobDrawingView& drawing_;
  UInt32 total_;
  PortRoomWatch room_;
  transfer::TransferCount last_;
};

// The window's close: the windows go on drawing through the pause, and a
// drain that ran out of time sounds the alert.
const SerialCloseBehaviour kWindowSerialClose = {&Delay, &SysBeep};

}  // namespace

OSErr SimpleApp::DoSendSerialData(Handle data, CFStringRef fileName) {
  lastTransferStatus = noErr;
  if (serialPorts == nullptr || currentSerialPort < 0) return noErr;

  const UInt32 total = static_cast<UInt32>(GetHandleSize(data));

  HLockHi(serialPorts);
  const SerialPortNameRecord port = reinterpret_cast<SerialPortNameRecord*>(*serialPorts)[currentSerialPort];
  CSerialMacOSX connection(&serialSettings, &port, &kWindowSerialClose);
  HUnlock(serialPorts);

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
    char where[300];
    char line[256];
    char destination[600];
    NameJobDevice(*this, true, where, sizeof where, true);
    DescribeSerialLine(serialSettings, line, sizeof line);
    std::snprintf(destination, sizeof destination, "%s \u00b7 %s", where, line);
    progress->ShowDestination(fileName, destination);
    progress->SetLineRate(SerialLineBytesPerSecond(serialSettings));
    JobDrawingView drawing(progress->dialog, jobLook);
    const SInt32 opened = connection.OpenSerialComm();
    transfer::TransferResult transferred;
    result = opened;
    if (result == noErr) {
      CloseAtExit(&connection);
      HLockHi(data);
      transfer::MemorySource source(*data, total);
      {
        WindowSerialHooks hooks(*progress, drawing, total, connection.FileDescriptor());
        transferred = transfer::SerialWriter(connection, source, kWindowSerialPace, hooks).Run();
      }
      drawing.Taken(transferred.count.reached, true);
      HUnlock(data);
      if (transferred.end != transfer::TransferResult::End::kDone) result = transferred.code;
      if (transferred.end == transfer::TransferResult::End::kCancelled) lastJobCancelled = true;
    }
    // The dialog as it stands now is on the screen before the close drains:
    // an empty job never updates it, and a long drain would show nothing.
    // (A port that failed to open is closed at once.)
    if (opened == noErr) {
      UpdateDialog(progress->dialog, nullptr);
      Delay(kDrawBeforeClose, nullptr);
    }
    CloseAtExit(static_cast<CSerialMacOSX*>(nullptr));
    SInt32 closed = connection.CloseSerialComm();
    // The close's time-out is the drain's: the last bytes were not seen to
    // leave the port. It gets a code of its own so that the alert says so.
    transfer::NoteSerialClose(transferred, closed);
    if (closed == kIOReturnTimeout) closed = kSerialDrainTimedOutErr;
    if (result == noErr) result = closed;
    lastJobBytesSent = static_cast<UInt32>(transferred.count.reached);
    lastJobBytesAtMost = transferred.reachedAtMost;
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
