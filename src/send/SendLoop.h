// SPDX-License-Identifier: GPL-3.0-or-later
// The send loop of the command-line sender and the print-server backend: the
// job, byte for byte, through the window's connection classes, with the
// window's device rules and without a screen.
//
// The bytes go through the transfer core (src/transfer), with the send
// programs' pace: USB, up to eight chunks read ahead of the one write in
// flight, each started from the completion of the one before; serial, 4 KiB
// writes, and when the port's queue is full a poll() until it has room
// again, so the line never waits for a tick. The close drains, pauses and
// puts the old settings back, as in the window.
//
// A job file that changes under the loop stops it as a failure (kChanged):
// what the device has is then not the file as it was, nor as it is.
//
// A cancel (the callback turns true) stops at once: a USB write in flight is
// cancelled and reaped by the close, a serial port is flushed before it is
// closed.
#pragma once

#include "CSerialMacOSX.h"
#include "CUSBMacOSX.h"
#include "JobInput.h"
#include "MacTypes.h"
#include "SerialTypes.h"
#include "USBTypes.h"

#include <cstdint>
#include <functional>
#include <string>

namespace send {

struct SendHooks {
  std::function<bool()> cancelled;                   // true: stop now
  std::function<void()> opened;                      // the device is open; sending starts
  std::function<void(std::uint64_t sent)> progress;  // bytes of the job the device has taken
  std::function<void()> waiting;                     // the loop waits for the device (every few ms meanwhile)
  // What the program does while a serial close pauses and while a busy
  // cutter is waited for; null: the connections' plain sleeps.
  const SerialCloseBehaviour* serialClose = nullptr;
  const USBOpenBehaviour* usbOpen = nullptr;
};

struct SendOutcome {
  enum class Stage {
    kDone,       // the whole job went (serial: drained)
    kOpen,       // the device could not be opened; nothing of the job was read
    kRead,       // the job could not be read (code is the errno)
    kChanged,    // the job's file ended early, grew or was written to while it went
    kWrite,      // a write failed or its completion reported a failure
    kClose,      // everything was written but the close failed (serial: the drain)
    kCancelled,  // stopped on request
  };
  Stage stage = Stage::kDone;
  SInt32 code = 0;  // the connection's result code, or the read errno
  // The bytes of the job that reached the device: over USB the completed
  // writes, over serial those written less what a cancel's flush threw
  // away. With sentAtMost only a bound (a failed write, a drain that ran
  // out of time).
  std::uint64_t sent = 0;
  bool sentAtMost = false;
  // The medium's own words for a failure whose code has none in the
  // window's texts (a network connection's); empty otherwise.
  std::string reason;
};

SendOutcome SendToSerialPort(const SerialPortNameRecord& port, const SerialPortInfoRecord& line, JobInput& job,
                             const SendHooks& hooks);
SendOutcome SendToCutter(const USBDeviceInfoRecord& cutter, JobInput& job, const SendHooks& hooks);

}  // namespace send
