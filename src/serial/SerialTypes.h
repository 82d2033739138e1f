// The records the program keeps about serial ports: the line settings chosen
// in the five settings submenus, and one discovered port.
#pragma once

#include "MacTypes.h"

// Each field is the 1-based item chosen in its settings submenu; CSerialMacOSX
// gives each item its meaning, and an item outside a table selects that
// table's fallback row. Start values: 1, 13, 4, 1, 1 (RTS/CTS, 9600 bit/s,
// 8 data bits, no parity, one stop bit).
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
