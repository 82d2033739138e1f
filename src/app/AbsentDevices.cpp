// SPDX-License-Identifier: GPL-3.0-or-later
// The chosen port or cutter while it is not attached. It stays the choice:
// the program never moves a job to a device the user did not choose. Its
// entry is the last of its list and of its menu, so the entries before it
// keep their numbers; the menu shows it dimmed with the check mark, the
// status line says it is not attached, and a Send to it is refused with
// those words. When it is plugged in again the next listing finds it and it
// is the choice as before.
#include <cstring>

#include "CoreFoundation.h"
#include "KnownUSBDevices.h"
#include "MacMemory.h"
#include "Menus.h"
#include "PortItemText.h"
#include "SerialTypes.h"
#include "SimpleApp.h"
#include "TextUtils.h"
#include "USBTypes.h"

namespace {

// Appends `record` to the list (made when null); the new entry's index, or
// -1 when there was no memory for it.
SInt16 AppendEntry(Handle* list, const void* record, Size recordSize) {
  if (*list == nullptr) {
    *list = NewHandle(0);
    if (*list == nullptr) return -1;
  }
  const SInt16 index = EntriesInList(*list, recordSize);
  if (index == 0x7FFF) return -1;
  SetHandleSize(*list, Size(index + 1) * recordSize);
  if (MemError() != noErr) return -1;
  std::memcpy(**list + Size(index) * recordSize, record, size_t(recordSize));
  return index;
}

// Takes the last entry out of the list and the menu; an empty list goes.
void DropLastEntry(Handle* list, Size recordSize, SInt16 menuID) {
  const SInt16 entries = EntriesInList(*list, recordSize);
  if (entries <= 1) {
    if (*list != nullptr) DisposeHandle(*list);
    *list = nullptr;
  } else {
    SetHandleSize(*list, Size(entries - 1) * recordSize);
  }
  MenuRef menu = GetMenuHandle(menuID);
  if (menu != nullptr && CountMenuItems(menu) > 0) DeleteMenuItem(menu, CountMenuItems(menu));
}

// The menu item for a new last entry, given its text literally; false when
// the menu is not there or holds other than one item per entry before it.
bool AppendItem(SInt16 menuID, SInt16 index, ConstStr255Param text) {
  MenuRef menu = GetMenuHandle(menuID);
  if (menu == nullptr || SInt16(CountMenuItems(menu)) != index) return false;
  static const unsigned char kPlaceholder[] = {1, ' '};
  AppendMenu(menu, kPlaceholder);
  SetMenuItemText(menu, CountMenuItems(menu), text);
  return true;
}

}  // namespace

void SimpleApp::ListAbsentSerialPort(const SerialPortNameRecord& port) {
  const SInt16 index = AppendEntry(&serialPorts, &port, sizeof(SerialPortNameRecord));
  if (index < 0) return;
  Str255 itemText;
  PortItemText(port, itemText);
  if (!AppendItem(kSerialPortMenuID, index, itemText)) {
    DropLastEntry(&serialPorts, sizeof(SerialPortNameRecord), 0);
    return;
  }
  currentSerialPort = index;
  absentSerialPort = index;
}

void SimpleApp::ListAbsentUSBDevice(const USBDeviceInfoRecord& device) {
  const SInt16 index = AppendEntry(&usbDevices, &device, sizeof(USBDeviceInfoRecord));
  if (index < 0) return;
  char label[256];
  BuildUSBDeviceLabel(device, label);
  Str255 itemText;
  CopyCStringToPascal(label, itemText);
  if (!AppendItem(kUSBDeviceMenuID, index, itemText)) {
    DropLastEntry(&usbDevices, sizeof(USBDeviceInfoRecord), 0);
    return;
  }
  currentUSBDevice = index;
  absentUSBDevice = index;
  // It may share its label with a cutter that is attached.
  LabelUSBDeviceItems();
}

void SimpleApp::DropAbsentChoices() {
  if (absentSerialPort >= 0 && currentSerialPort != absentSerialPort) {
    DropLastEntry(&serialPorts, sizeof(SerialPortNameRecord), kSerialPortMenuID);
    absentSerialPort = -1;
  }
  if (absentUSBDevice >= 0 && currentUSBDevice != absentUSBDevice) {
    DropLastEntry(&usbDevices, sizeof(USBDeviceInfoRecord), kUSBDeviceMenuID);
    absentUSBDevice = -1;
    LabelUSBDeviceItems();
  }
}

Boolean SimpleApp::ChosenDeviceAbsent(Boolean viaSerial) const {
  if (viaSerial) return absentSerialPort >= 0 && currentSerialPort == absentSerialPort;
  return absentUSBDevice >= 0 && currentUSBDevice == absentUSBDevice;
}
