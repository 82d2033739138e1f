// SPDX-License-Identifier: GPL-3.0-or-later
// One connection to one supported USB cutter, written to asynchronously; the
// completions arrive through the run loop of the thread that opened it.
#pragma once

#include "CoreFoundation.h"
#include "IOReturn.h"
#include "IOUSBLib.h"
#include "MacMemory.h"
#include "USBTypes.h"

// What the program around a connection does while the open waits for a
// cutter that another program holds, given to the connection by the program:
// the wait between attempts, in ticks with Delay's arguments, and the question
// asked after each wait whether the user or a signal asked to stop (null:
// never), which makes the open give up at once (OpenFailureCause
// kIOReturnAborted). The window program keeps its windows drawing and its
// Cancel button live; a program without windows sleeps, or waits on its
// cancel flag.
struct USBOpenBehaviour {
  void (*retryDelay)(UInt32 numTicks, UInt32* finalTicks);
  Boolean (*cancelled)();
};
// A plain sleep that nothing ends: what a connection made without one does.
extern const USBOpenBehaviour kPlainUSBOpen;

// How many times an open tries a cutter that another program holds, with
// the retry wait after each refusal.
inline constexpr int kUSBOpenAttempts = 5;

class CUSBMacOSX {
 public:
  // Copies the record and the open's behaviour (null: kPlainUSBOpen).
  explicit CUSBMacOSX(const USBDeviceInfoRecord& info, const USBOpenBehaviour* open = nullptr);
  virtual ~CUSBMacOSX();

  // Appends one entry per attached supported cutter to *devices (made when
  // null) and returns the number of entries it then holds.
  static SInt16 FindReadyUSBPorts(Handle* devices);

  // Opens the device the record names: the same vendor and product, and the
  // same location when the record has one. 0, or kIOReturnNotOpen whatever
  // step failed; nothing stays open on failure.
  IOReturn OpenUSBComm();
  // Why the last OpenUSBComm failed: the code of the first step that failed
  // (kIOReturnExclusiveAccess while another program holds the device,
  // kIOReturnNotPrivileged without permission, kIOReturnNoDevice when it is
  // gone, kIOReturnAborted when a cancel ended the attempts on a busy
  // device), kIOReturnNotOpen when no step had a code of its own; 0 after an
  // open that succeeded and before any.
  IOReturn OpenFailureCause() const { return openFailure; }
  // 0, the first close error, kIOReturnError for a device without an
  // interface, or kIOReturnNotOpen when nothing is open.
  IOReturn CloseUSBComm();
  // Starts one asynchronous write of *count bytes; 0 when it was started.
  // *count is set to 0 only when busy or when a stored error is handed back.
  SInt32 WriteBytes(const void* data, UInt32* count);

  // The status the last completion delivered and no WriteBytes has handed
  // back yet (0 for none): how the owner learns that its last write failed.
  IOReturn LastWriteStatus() const { return lastWriteStatus; }

  bool writePending;  // set from the start of a write until its completion has run

  // When set, the completion calls it with afterWriteRefCon once it has
  // cleared writePending and stored its status. An owner that has its next
  // chunk staged may start it from there (still one write in flight) instead
  // of after the run loop has returned, as the window's job and the send
  // loop do.
  void (*afterWriteCompletion)(void* refCon);
  void* afterWriteRefCon;

 private:
  friend void WriteCompletion(void* refcon, IOReturn result, void* arg0);

  IOReturn lastWriteStatus;
  IOUSBDeviceInterface** usbDevice;
  IOUSBInterfaceInterface** usbInterface;
  USBDeviceInfoRecord deviceInfo;
  SInt32 inPipeRef;
  SInt32 outPipeRef;
  CFRunLoopSourceRef runLoopSource;
  IOReturn openFailure;
  USBOpenBehaviour openBehaviour;
};
