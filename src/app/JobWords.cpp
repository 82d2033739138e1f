// SPDX-License-Identifier: GPL-3.0-or-later
#include "JobWords.h"

#include "LocalizedText.h"

#include "MacMemory.h"
#include "Menus.h"
#include "PortItemText.h"
#include "SimpleApp.h"

#include <cstdio>

namespace {

void NameSerialPort(const SimpleApp& app, char* where, size_t size, const char* words) {
  std::snprintf(where, size, "%s", words);
  if (app.serialPorts == nullptr || app.currentSerialPort < 0) return;
  if (Size((app.currentSerialPort + 1) * sizeof(SerialPortNameRecord)) > GetHandleSize(app.serialPorts)) return;
  HLock(app.serialPorts);
  const auto* port = reinterpret_cast<const SerialPortNameRecord*>(*app.serialPorts) + app.currentSerialPort;
  Str255 shown;
  PortItemText(*port, shown);
  std::snprintf(where, size, "%s %.*s", words, int(shown[0]), reinterpret_cast<const char*>(shown + 1));
  HUnlock(app.serialPorts);
}

// The chosen device with its label in menu 131.
void NameUSBDevice(const SimpleApp& app, char* where, size_t size) {
  std::snprintf(where, size, "%s", LocalizedText("JobWords", "USB cutter"));
  MenuRef menu = GetMenuHandle(kUSBDeviceMenuID);
  if (menu == nullptr || app.currentUSBDevice < 0 || app.currentUSBDevice >= CountMenuItems(menu)) return;
  Str255 label;
  GetMenuItemText(menu, MenuItemIndex(app.currentUSBDevice + 1), label);
  std::snprintf(where, size, LocalizedText("JobWords", "USB cutter %.*s"), int(label[0]),
                reinterpret_cast<const char*>(label + 1));
}

}  // namespace

void NameJobDevice(const SimpleApp& app, Boolean viaSerial, char* where, size_t size, bool inSentence) {
  if (viaSerial)
    NameSerialPort(app, where, size,
                   inSentence ? LocalizedText("JobWords", "serial port") : LocalizedText("JobWords", "Serial port"));
  else
    NameUSBDevice(app, where, size);
}
