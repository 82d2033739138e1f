// SPDX-License-Identifier: GPL-3.0-or-later
// One connection to one serial port for the length of one transfer.
//
// The port is driven through its device node with POSIX terminal settings:
// raw output (no byte is translated), the line parameters and flow control
// chosen in the settings submenus, and a descriptor that never blocks on
// writes. The connection only writes. Closing waits at most 30 seconds for the
// queued output to leave the line, pauses 3 seconds, puts back the settings
// the device had when it was opened, and closes it.
//
// Calling order: construct; OpenSerialComm; if it returned 0, WriteBytes
// repeatedly, FlushSerialComm once if the user cancels; CloseSerialComm after
// every OpenSerialComm, whatever it returned; destroy.
//
// The port is ours alone while it is open: another program (or another
// Plotfeed) that holds it makes the open fail with EBUSY, and one that comes
// later is refused in the same way.
//
// Results are 0 on success, a Mac OS error (notOpenErr, fnOpnErr, paramErr),
// kIOReturnTimeout, or the positive errno of a failed system call.
#pragma once

#include "MacMemory.h"
#include "MacTypes.h"
#include "SerialTypes.h"

#include <csignal>
#include <termios.h>

// The SIGALRM handler that CloseSerialComm installs around the drain. It only
// notes that the drain's own timer ran out; the drain, interrupted, looks.
void alarm_handler(int signalNumber, siginfo_t* info, void* context);

// What the program around a connection does while its close waits, given to
// the connection by the program: the 3 s pause, in ticks with Delay's
// arguments, and the sound when the drain ran out of time (null: none). The
// window program keeps its windows drawing through the pause (Delay) and
// sounds the alert (SysBeep); a program without windows sleeps and is quiet.
struct SerialCloseBehaviour {
  void (*pause)(UInt32 numTicks, UInt32* finalTicks);
  void (*drainTimedOutSound)(short duration);
};
// A plain sleep and no sound: what a connection made without one does.
extern const SerialCloseBehaviour kPlainSerialClose;

class CSerialMacOSX {
 public:
  // Copies the port's device path, the five settings and the close's
  // behaviour (null: kPlainSerialClose); opens nothing.
  CSerialMacOSX(const SerialPortInfoRecord* settings, const SerialPortNameRecord* port,
                const SerialCloseBehaviour* close = nullptr);
  // Does not close the device: the owner calls CloseSerialComm first.
  virtual ~CSerialMacOSX();

  // Opens the device, takes it for this connection alone and applies all
  // settings. 0, or the first failure; EBUSY, with nothing flushed or changed,
  // when another program holds the port. On a failure after the port was
  // taken the device stays open for CloseSerialComm.
  SInt32 OpenSerialComm();
  // Offers *count bytes; on return *count is the number the device accepted
  // (0 when its output queue is full, with result 0). Never blocks.
  // paramErr for a null pointer, fnOpnErr on a closed port (count untouched).
  SInt32 WriteBytes(const void* data, unsigned long* count);
  // The bytes written and still in the port's output queue (TIOCOUTQ):
  // what a flush now would discard. notOpenErr when closed.
  SInt32 QueuedOutputBytes(unsigned long* count) const;
  // Discards everything still queued in both directions. notOpenErr when closed.
  SInt32 FlushSerialComm();
  // Drains (30 s at most), pauses 3 s (the close behaviour's pause), restores
  // the settings found at open, gives the port up, closes. 0 at once on a
  // closed port. The first failure wins; kIOReturnTimeout when the drain ran
  // out of time. A signal other than the drain's own timer does not end the
  // drain.
  SInt32 CloseSerialComm();

  // The two steps of OpenSerialComm: the line parameters and raw mode, then
  // the flow control. Each reads the device's settings, changes them and
  // writes them back at once.
  SInt32 SetPortOptions();
  SInt32 SetHShake();

  // The open descriptor, -1 while closed: for an owner that waits with
  // poll() until the port can take more instead of offering it bytes on a tick.
  SInt32 FileDescriptor() const { return fileDescriptor; }

  // Changes what the close does meanwhile (null: kPlainSerialClose): for an
  // owner that must close with nothing drawn, as at the process's exit.
  void SetCloseBehaviour(const SerialCloseBehaviour* close);

  // Appends one SerialPortNameRecord per RS-232 serial port to the handle at
  // *serialPorts (made when null) and returns the number appended.
  static SInt16 FindReadySerialPorts(Handle* serialPorts);

 private:
  termios savedSettings;
  SInt32 fileDescriptor;
  char devicePath[255];
  SerialPortInfoRecord portSettings;
  SerialCloseBehaviour closeBehaviour;
};
