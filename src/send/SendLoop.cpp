// SPDX-License-Identifier: GPL-3.0-or-later
#include "SendLoop.h"

#include "CSerialMacOSX.h"
#include "CUSBMacOSX.h"
#include "ProgramHooks.h"
#include "SerialWriter.h"
#include "UsbFeed.h"

#include <cerrno>

namespace send {
namespace {

constexpr transfer::TransferPace kSerialPace{4096, 0};
// Eight chunks read ahead of the write in flight: a cutter that answers at
// once gets them one after another within the same turn of the run loop.
constexpr transfer::TransferPace kUSBPace{256, 8};

}  // namespace

SendOutcome SendToSerialPort(const SerialPortNameRecord& port, const SerialPortInfoRecord& line, JobInput& job,
                             const SendHooks& hooks) {
  CSerialMacOSX connection(&line, &port, hooks.serialClose);
  if (const SInt32 result = connection.OpenSerialComm(); result != noErr) {
    connection.CloseSerialComm();
    SendOutcome outcome;
    outcome.stage = SendOutcome::Stage::kOpen;
    outcome.code = result;
    return outcome;
  }
  if (hooks.opened) hooks.opened();

  JobSource source(job, hooks);
  SendProgramHooks programHooks(hooks);
  transfer::TransferResult result = transfer::SerialWriter(connection, source, kSerialPace, programHooks).Run();
  const SInt32 closed = connection.CloseSerialComm();
  transfer::NoteSerialClose(result, closed);
  return ConcludeTransfer(result, result.end == transfer::TransferResult::End::kCancelled || Cancelled(hooks), closed);
}

SendOutcome SendToCutter(const USBDeviceInfoRecord& cutter, JobInput& job, const SendHooks& hooks) {
  CUSBMacOSX connection(cutter, hooks.usbOpen);
  if (connection.OpenUSBComm() != kIOReturnSuccess) {
    // Why it failed (in use, no permission, gone) rather than the open's
    // one answer for every failure.
    SendOutcome outcome;
    outcome.stage = SendOutcome::Stage::kOpen;
    outcome.code = connection.OpenFailureCause();
    // A cancel while a busy cutter was waited for is a cancel, not "in use".
    if (outcome.code == kIOReturnAborted) {
      outcome.stage = SendOutcome::Stage::kCancelled;
      outcome.code = 0;
    }
    connection.CloseUSBComm();
    return outcome;
  }
  if (hooks.opened) hooks.opened();

  JobSource source(job, hooks);
  SendProgramHooks programHooks(hooks);
  transfer::TransferResult result;
  {
    transfer::UsbFeed feed(connection, source, kUSBPace, programHooks);
    result = feed.Run();
  }
  programHooks.Moved(result.count, false);  // the last completion's bytes
  // The close cancels a write still in flight and waits until it is reaped;
  // the feed is gone, so that completion reaches nothing.
  const IOReturn closed = connection.CloseUSBComm();
  return ConcludeTransfer(result, result.end == transfer::TransferResult::End::kCancelled || Cancelled(hooks), closed);
}

}  // namespace send
