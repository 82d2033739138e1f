// SPDX-License-Identifier: GPL-3.0-or-later
#include "JobWords.h"

#include "LineSettingTable.h"
#include "MacMemory.h"
#include "Menus.h"
#include "SimpleApp.h"

#include <cstdio>

namespace {

// What the settings submenus' items mean on the line, in the table's words;
// an item out of range reads as the table's fallback, as the serial
// connection takes it.
const char* LineWords(LineSettingKind kind, SInt8 item) {
  const LineSettingRow* row = LineSettingInEffect(kind, item);
  return row != nullptr ? row->words : "handshake as the port has it";
}

long LineValue(LineSettingKind kind, SInt8 item, long fallback) {
  const LineSettingRow* row = LineSettingInEffect(kind, item);
  return row != nullptr ? row->value : fallback;
}

void NameSerialPort(const SimpleApp& app, char* where, size_t size, const char* words) {
  std::snprintf(where, size, "%s", words);
  if (app.serialPorts == nullptr || app.currentSerialPort < 0) return;
  if (Size((app.currentSerialPort + 1) * sizeof(SerialPortNameRecord)) > GetHandleSize(app.serialPorts)) return;
  HLock(app.serialPorts);
  const auto* port = reinterpret_cast<const SerialPortNameRecord*>(*app.serialPorts) + app.currentSerialPort;
  // A Str63 holds at most 63 characters, whatever its length byte says.
  int length = port->ttyName[0] > 63 ? 63 : port->ttyName[0];
  std::snprintf(where, size, "%s %.*s", words, length, reinterpret_cast<const char*>(port->ttyName + 1));
  HUnlock(app.serialPorts);
}

// The chosen device with its label in menu 131.
void NameUSBDevice(const SimpleApp& app, char* where, size_t size) {
  std::snprintf(where, size, "USB cutter");
  MenuRef menu = GetMenuHandle(kUSBDeviceMenuID);
  if (menu == nullptr || app.currentUSBDevice < 0 || app.currentUSBDevice >= CountMenuItems(menu)) return;
  Str255 label;
  GetMenuItemText(menu, MenuItemIndex(app.currentUSBDevice + 1), label);
  std::snprintf(where, size, "USB cutter %.*s", int(label[0]), reinterpret_cast<const char*>(label + 1));
}

}  // namespace

void NameJobDevice(const SimpleApp& app, Boolean viaSerial, char* where, size_t size, bool inSentence) {
  if (viaSerial)
    NameSerialPort(app, where, size, inSentence ? "serial port" : "Serial port");
  else
    NameUSBDevice(app, where, size);
}

void DescribeSerialLine(const SerialPortInfoRecord& settings, char* text, size_t size) {
  std::snprintf(text, size, "%s, %s, %s, %s, %s", LineWords(kBaudRateSetting, settings.baudRate),
                LineWords(kDataBitsSetting, settings.dataBits), LineWords(kParitySetting, settings.parity),
                LineWords(kStopBitsSetting, settings.stopBits), LineWords(kHandshakeSetting, settings.handshake));
}

double SerialLineBytesPerSecond(const SerialPortInfoRecord& settings) {
  const long rate = LineValue(kBaudRateSetting, settings.baudRate, 0);
  const long bits = 1 + LineValue(kDataBitsSetting, settings.dataBits, 8) +
                    (LineValue(kParitySetting, settings.parity, 0) != 0 ? 1 : 0) +
                    LineValue(kStopBitsSetting, settings.stopBits, 1);
  return rate > 0 ? double(rate) / double(bits) : 0.0;
}
