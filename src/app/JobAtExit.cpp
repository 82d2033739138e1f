// SPDX-License-Identifier: GPL-3.0-or-later
// A job's open connection when the process ends under it: the window
// system's connection was lost (the screen then ends the program through
// quick_exit), or anything else calls exit while a transfer runs. The connection's own
// close runs first, as after a cancel: a serial port's output is flushed and
// its settings restored; a cutter's write in flight is taken back, its
// interface released and the kernel's driver given it again.
#include <cstdlib>

#include "CSerialMacOSX.h"
#include "CUSBMacOSX.h"
#include "SimpleApp.h"

namespace {

CSerialMacOSX* sOpenSerial = nullptr;
CUSBMacOSX* sOpenUSB = nullptr;
bool sRegistered = false;

void CloseJobConnectionAtExit() {
  if (sOpenSerial == nullptr && sOpenUSB == nullptr) return;
  if (sOpenSerial != nullptr) {
    // The screen is gone: the close's pause is a plain sleep, and silent.
    sOpenSerial->SetCloseBehaviour(&kPlainSerialClose);
    sOpenSerial->FlushSerialComm();
    sOpenSerial->CloseSerialComm();
    sOpenSerial = nullptr;
  }
  if (sOpenUSB != nullptr) {
    sOpenUSB->CloseUSBComm();
    sOpenUSB = nullptr;
  }
}

// Registered once a connection is open, so that it runs before the exit
// handlers of what that connection stands on (made before it). quick_exit
// is how the screen ends the program when the display is gone.
void Register() {
  if (sRegistered) return;
  sRegistered = std::atexit(&CloseJobConnectionAtExit) == 0;
  std::at_quick_exit(&CloseJobConnectionAtExit);
}

}  // namespace

void CloseAtExit(CSerialMacOSX* connection) {
  sOpenSerial = connection;
  if (connection != nullptr) Register();
}

void CloseAtExit(CUSBMacOSX* connection) {
  sOpenUSB = connection;
  if (connection != nullptr) Register();
}
