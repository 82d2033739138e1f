// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's status text: what a Send would use, as the menus name it,
// or that nothing was found and what to do about it.
#include <cstdio>
#include <cstring>

#include "CoreFoundation.h"
#include "MacWindows.h"
#include "Menus.h"
#include "SimpleApp.h"

namespace {

// What the settings submenus' items mean on the line; an item out of range
// reads as the table's fallback, as the serial connection takes it.
const char* HandshakeText(SInt8 item) {
  switch (item) {
    case 1:
      return "RTS/CTS";
    case 2:
      return "XON/XOFF";
    case 3:
      return "no handshake";
    default:
      return "handshake as the port has it";
  }
}

long BaudRate(SInt8 item) {
  static const long kRates[] = {50,   75,   110,   134,   150,   200,   300,   600,   1200,   1800,  2400,
                                4800, 9600, 14400, 19200, 28800, 38400, 57600, 76800, 115200, 230400};
  if (item < 1 || item > SInt8(sizeof(kRates) / sizeof(kRates[0]))) return 9600;
  return kRates[item - 1];
}

int DataBits(SInt8 item) { return item >= 1 && item <= 3 ? 4 + item : 8; }

const char* ParityText(SInt8 item) {
  if (item == 2) return "odd";
  if (item == 3) return "even";
  return "no";
}

// The text of item `index` + 1 of a list menu, as a C string; false when the
// menu or the item is not there.
bool ListItemText(SInt16 menuID, SInt16 index, char* text, size_t size) {
  MenuRef menu = GetMenuHandle(menuID);
  if (menu == nullptr || index < 0 || index >= SInt16(CountMenuItems(menu))) return false;
  Str255 itemText;
  GetMenuItemText(menu, MenuItemIndex(index + 1), itemText);
  size_t length = itemText[0] < size - 1 ? itemText[0] : size - 1;
  std::memcpy(text, itemText + 1, length);
  text[length] = '\0';
  return true;
}

}  // namespace

void SimpleApp::ShowConnectionStatus() {
  char port[256];
  char cutter[256];
  char status[768];
  int used;
  if (currentSerialPort >= 0 && ListItemText(kSerialPortMenuID, currentSerialPort, port, sizeof(port))) {
    used = std::snprintf(
        status, sizeof(status), "Serial port: %s%s \u00b7 %ld baud, %d data bits, %s parity, %d stop bit%s, %s\n", port,
        currentSerialPort == absentSerialPort ? " (not attached)" : "", BaudRate(serialSettings.baudRate),
        DataBits(serialSettings.dataBits), ParityText(serialSettings.parity), serialSettings.stopBits == 2 ? 2 : 1,
        serialSettings.stopBits == 2 ? "s" : "", HandshakeText(serialSettings.handshake));
  } else {
    used = std::snprintf(status, sizeof(status),
                         "No serial port found: connect the cutter's serial cable or USB serial adapter\n");
  }
  if (used < 0 || size_t(used) >= sizeof(status)) used = 0;
  if (currentUSBDevice >= 0 && ListItemText(kUSBDeviceMenuID, currentUSBDevice, cutter, sizeof(cutter)))
    std::snprintf(status + used, sizeof(status) - size_t(used), "USB cutter: %s%s", cutter,
                  currentUSBDevice == absentUSBDevice ? " (not attached)" : "");
  else
    std::snprintf(status + used, sizeof(status) - size_t(used), "No USB cutter found: switch it on and plug it in");

  CFStringRef text = CFStringCreateWithCString(kCFAllocatorDefault, status, kCFStringEncodingUTF8);
  SetStatusText(text);
  if (text != nullptr) CFRelease(text);
}
