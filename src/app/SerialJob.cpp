// The serial transfer job: the loaded file, byte for byte, to the chosen port
// in chunks of at most 256 bytes, behind the progress dialog. The port never
// blocks a write; a chunk it took only part of is staged again from the file
// at the first byte it did not take.
#include "CSerialMacOSX.h"
#include "MacMemory.h"
#include "ProgressDialog.h"
#include "QuickDraw.h"
#include "SimpleApp.h"

#include <cstring>
#include <new>

namespace {

constexpr UInt32 kSerialChunkSize = 256;
constexpr long kSleepAfterWrite = 1;
constexpr long kSleepAfterNothing = 5;

unsigned char sSerialBuffer[kSerialChunkSize];

}  // namespace

OSErr SimpleApp::DoSendSerialData(Handle data, CFStringRef fileName) {
  lastTransferStatus = noErr;
  if (serialPorts == nullptr || currentSerialPort < 0) return noErr;

  const UInt32 total = static_cast<UInt32>(GetHandleSize(data));

  HLockHi(serialPorts);
  const SerialPortNameRecord port = reinterpret_cast<SerialPortNameRecord*>(*serialPorts)[currentSerialPort];
  CSerialMacOSX connection(&serialSettings, &port);
  HUnlock(serialPorts);

  ProgressDialog* progress = new (std::nothrow) ProgressDialog;
  if (progress == nullptr) return noErr;

  GrafPtr savedPort;
  GetPort(&savedPort);

  SInt32 result = noErr;
  if (progress->CreateDialog(static_cast<long>(total), fileName)) {
    result = connection.OpenSerialComm();
    if (result == noErr) {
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
          result = connection.FlushSerialComm();
          break;
        }
      }
      HUnlock(data);
    }
    const SInt32 closed = connection.CloseSerialComm();
    if (result == noErr) result = closed;
  }

  delete progress;
  SetPort(savedPort);

  lastTransferStatus = result;
  return static_cast<OSErr>(result);
}
