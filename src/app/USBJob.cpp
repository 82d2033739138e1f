// The USB transfer job: the loaded file, byte for byte, to the chosen cutter,
// one asynchronous write of at most 256 bytes in flight at a time, behind the
// progress dialog. The last chunk is filled with zero bytes up to the next
// multiple of 32; the progress counts the file's bytes only.
#include "CUSBMacOSX.h"
#include "Events.h"
#include "MacMemory.h"
#include "ProgressDialog.h"
#include "QuickDraw.h"
#include "SimpleApp.h"

#include <cstring>
#include <new>

namespace {

constexpr UInt32 kUSBChunkSize = 256;
constexpr UInt32 kUSBFillQuantum = 32;
constexpr UInt32 kPollTicks = 5;
constexpr long kSleepAfterWrite = 1;
constexpr long kSleepAfterNothing = 5;
constexpr char kCancelCharacter = '.';

// Staging for the write in flight. The write reads it after WriteBytes has
// returned, so nothing touches it until the completion has come.
unsigned char sUSBBuffer[kUSBChunkSize];

// Looks at the keys for `ticks` ticks without taking an event out of the
// queue: true as soon as Command-period or Escape stands first among the
// key events. EventAvail also lets the run loop deliver completions.
Boolean PollCancelKey(UInt32 ticks) {
  const UInt32 start = TickCount();
  Boolean cancel = false;
  do {
    EventRecord event;
    if (EventAvail(keyDownMask + autoKeyMask, &event)) {
      const char character = static_cast<char>(event.message & charCodeMask);
      const UInt8 keyCode = static_cast<UInt8>((event.message & keyCodeMask) >> 8);
      cancel = (character == kCancelCharacter && (event.modifiers & cmdKey) != 0) || keyCode == kEscapeKeyCode;
    }
  } while (!cancel && TickCount() - start < ticks);
  return cancel;
}

}  // namespace

OSErr SimpleApp::DoSendUSBData(Handle data, CFStringRef fileName) {
  lastTransferStatus = noErr;
  if (usbDevices == nullptr || currentUSBDevice < 0) return noErr;

  const UInt32 total = static_cast<UInt32>(GetHandleSize(data));
  if (total == 0) return noErr;

  HLockHi(usbDevices);
  CUSBMacOSX connection(reinterpret_cast<USBDeviceInfoRecord*>(*usbDevices)[currentUSBDevice]);
  HUnlock(usbDevices);

  ProgressDialog* progress = new (std::nothrow) ProgressDialog;
  if (progress == nullptr) return noErr;

  GrafPtr savedPort;
  GetPort(&savedPort);

  SInt32 result = noErr;
  if (progress->CreateDialog(static_cast<long>(total), fileName)) {
    result = connection.OpenUSBComm();
    if (result == noErr) {
      HLockHi(data);
      UInt32 sent = 0;
      bool cancelled = false;
      do {
        if (!connection.writePending) {
          const UInt32 length = total - sent < kUSBChunkSize ? total - sent : kUSBChunkSize;
          std::memcpy(sUSBBuffer, *data + sent, length);
          UInt32 fill = 0;
          if (length > 0 && length < kUSBChunkSize && length % kUSBFillQuantum != 0) {
            fill = kUSBFillQuantum - length % kUSBFillQuantum;
            std::memset(sUSBBuffer + length, 0, fill);
          }
          UInt32 count = length + fill;
          result = connection.WriteBytes(sUSBBuffer, &count);
          // Only a write that started moves the progress on; one that was
          // refused sent nothing, whatever it left in the count.
          if (result == noErr) sent += count - fill;
          const long sleep = count == 0 ? kSleepAfterNothing : kSleepAfterWrite;
          if (progress->UpdateProgressIndicator(static_cast<long>(sent), static_cast<long>(total), sleep)) {
            cancelled = true;
            break;
          }
        } else if (PollCancelKey(kPollTicks)) {
          cancelled = true;
          break;
        }
      } while (result == noErr && (sent < total || connection.writePending));
      HUnlock(data);

      // The completion of the last write is only looked at by a following
      // WriteBytes, and there is none after the last chunk: ask for it here so
      // that a failed last write is not reported as a whole transfer.
      if (result == noErr && !cancelled) result = connection.LastWriteStatus();
    }
    const SInt32 closed = connection.CloseUSBComm();
    if (result == noErr) result = closed;
  }

  delete progress;
  SetPort(savedPort);

  lastTransferStatus = result;
  return static_cast<OSErr>(result);
}
