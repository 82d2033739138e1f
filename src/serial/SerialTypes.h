// SPDX-License-Identifier: GPL-3.0-or-later
// The records the program keeps about serial ports: the line settings chosen
// in the five settings submenus, and one discovered port.
#pragma once

#include "MacTypes.h"

// The items of the five settings submenus, 1-based, in the order the
// resources list them (a test checks that the two agree).
enum : SInt8 {
  // Handshake (menu 200)
  kHardwareHandshakeItem = 1,  // RTS/CTS
  kSoftwareHandshakeItem = 2,  // XON/XOFF
  kNoHandshakeItem = 3,
  // Baud Rate (menu 201): item n is the n-th rate of 50, 75, 110, 134, 150,
  // 200, 300, 600, 1200, 1800, 2400, 4800, 9600, 14400, 19200, 28800, 38400,
  // 57600, 76800, 115200, 230400.
  kFirstBaudItem = 1,     // 50
  kDefaultBaudItem = 13,  // 9600
  kLastBaudItem = 21,     // 230400
  // Parity (menu 202)
  kNoParityItem = 1,
  kOddParityItem = 2,
  kEvenParityItem = 3,
  // Data Bits (menu 203)
  kFiveDataBitsItem = 1,
  kSixDataBitsItem = 2,
  kSevenDataBitsItem = 3,
  kEightDataBitsItem = 4,
  // Stop Bits (menu 204)
  kOneStopBitItem = 1,
  kTwoStopBitsItem = 2,
};

// Each field is the 1-based item chosen in its settings submenu; CSerialMacOSX
// gives each item its meaning, and an item outside a table selects that
// table's fallback row. The program starts with RTS/CTS, 9600 bit/s, 8 data
// bits, no parity and one stop bit.
struct SerialPortInfoRecord {
  SInt8 handshake;
  SInt8 baudRate;
  SInt8 dataBits;
  SInt8 parity;
  SInt8 stopBits;
};

// One serial port as discovery found it.
struct SerialPortNameRecord {
  Str63 ttyName;          // the kernel name shown in the port menu (ttyUSB0), length-prefixed
  char calloutPath[255];  // the device node the connection opens (/dev/ttyUSB0), NUL-terminated
};
