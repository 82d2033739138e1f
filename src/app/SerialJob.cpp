// SPDX-License-Identifier: GPL-3.0-or-later
// The serial transfer job: the loaded file, byte for byte, to the chosen port
// in chunks of at most 256 bytes, behind the progress dialog. The port never
// blocks a write; a chunk it took only part of is staged again from the file
// at the first byte it did not take.
#include "CSerialMacOSX.h"
#include "Events.h"
#include "IOReturn.h"
#include "JobWords.h"
#include "MacMemory.h"
#include "ProgressDialog.h"
#include "QuickDraw.h"
#include "SendFailure.h"
#include "SimpleApp.h"
#include "Sound.h"

#include <cstdio>
#include <cstring>
#include <new>

namespace {

constexpr UInt32 kSerialChunkSize = 256;
constexpr long kSleepAfterWrite = 1;
constexpr long kSleepAfterNothing = 5;
// How long the screen may draw before the close, which can hold the main
// thread for up to 30 seconds of drain.
constexpr UInt32 kDrawBeforeClose = 1;

unsigned char sSerialBuffer[kSerialChunkSize];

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
    const SInt32 opened = connection.OpenSerialComm();
    result = opened;
    if (result == noErr) {
      CloseAtExit(&connection);
      HLockHi(data);
      UInt32 sent = 0;
      while (sent < total && result == noErr) {
        const UInt32 length = total - sent < kSerialChunkSize ? total - sent : kSerialChunkSize;
        std::memcpy(sSerialBuffer, *data + sent, length);
        unsigned long count = length;
        result = connection.WriteBytes(sSerialBuffer, &count);
        sent += static_cast<UInt32>(count);
        if (result != noErr) break;
        const long sleep = count == 0 ? kSleepAfterNothing : kSleepAfterWrite;
        if (progress->UpdateProgressIndicator(static_cast<long>(sent), static_cast<long>(total), sleep)) {
          lastJobCancelled = true;
          result = connection.FlushSerialComm();
          break;
        }
      }
      HUnlock(data);
      lastJobBytesSent = sent;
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
    if (closed == kIOReturnTimeout) closed = kSerialDrainTimedOutErr;
    if (result == noErr) result = closed;
  } else {
    // The dialog's items are handles: without memory for them, memFullErr.
    result = MemError() == memFullErr ? SInt32(memFullErr) : SInt32(resNotFound);
  }

  delete progress;
  SetPort(savedPort);

  lastTransferStatus = result;
  return static_cast<OSErr>(result);
}
