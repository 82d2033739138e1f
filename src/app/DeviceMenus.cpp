// SPDX-License-Identifier: GPL-3.0-or-later
// The Serial Port and USB Device menus, made from the lists discovery
// filled: at start-up, when devices came or went, and for a choice kept
// while it is not attached.
#include "SimpleApp.h"

#include "KnownUSBDevices.h"
#include "MacMemory.h"
#include "Menus.h"
#include "PortItemText.h"
#include "SerialTypes.h"
#include "TextUtils.h"
#include "USBTypes.h"

#include <cstddef>

namespace {

// A Str255 made from a string literal at compile time.
template <size_t N>
struct PascalLiteral {
  unsigned char text[N];
  constexpr PascalLiteral(const char (&literal)[N]) : text{} {
    static_assert(N - 1 <= 255);
    text[0] = static_cast<unsigned char>(N - 1);
    for (size_t i = 0; i + 1 < N; ++i) text[i + 1] = static_cast<unsigned char>(literal[i]);
  }
};

// Placeholders given to new list items before their real text is set.
constexpr PascalLiteral kPortPlaceholder("some text");
constexpr PascalLiteral kDevicePlaceholder("Unknown Device");

}  // namespace

// Each item is appended with a fixed placeholder and then given the port's
// name literally, so ';' or '(' in a name stay text; controls and
// bidirectional marks in it are written out (PortItemText).
void SimpleApp::InstallSerialPortMenu(SInt16 count) {
  if (count <= 0 || serialPorts == nullptr) {
    if (serialPorts != nullptr) {
      DisposeHandle(serialPorts);
      serialPorts = nullptr;
    }
    return;
  }
  MenuRef portMenu = GetMenuHandle(kSerialPortMenuID);
  if (portMenu == nullptr) return;

  // Never read past the list, whatever count discovery reported.
  SInt16 entries = EntriesInList(serialPorts, sizeof(SerialPortNameRecord));
  if (count > entries) count = entries;
  HLock(serialPorts);
  const SerialPortNameRecord* ports = reinterpret_cast<const SerialPortNameRecord*>(*serialPorts);
  for (SInt16 i = 0; i < count; ++i) {
    AppendMenu(portMenu, kPortPlaceholder.text);
    Str255 itemText;
    PortItemText(ports[i], itemText);
    SetMenuItemText(portMenu, CountMenuItems(portMenu), itemText);
  }
  HUnlock(serialPorts);
  if (count > 0) currentSerialPort = 0;
}

void SimpleApp::InstallUSBDeviceMenu(SInt16 count) {
  if (count <= 0 || usbDevices == nullptr) return;

  SInt16 entries = EntriesInList(usbDevices, sizeof(USBDeviceInfoRecord));
  if (count > entries) count = entries;
  HLock(usbDevices);
  MenuRef deviceMenu = GetMenuHandle(kUSBDeviceMenuID);
  if (deviceMenu != nullptr) {
    const USBDeviceInfoRecord* devices = reinterpret_cast<const USBDeviceInfoRecord*>(*usbDevices);
    for (SInt16 j = 0; j < count; ++j) {
      AppendMenu(deviceMenu, kDevicePlaceholder.text);
      char label[256];
      BuildDistinctUSBDeviceLabel(devices, count, j, label);
      Str255 itemText;
      CopyCStringToPascal(label, itemText);
      SetMenuItemText(deviceMenu, CountMenuItems(deviceMenu), itemText);
    }
    if (count > 0) currentUSBDevice = 0;
  }
  HUnlock(usbDevices);
}

void SimpleApp::LabelUSBDeviceItems() {
  MenuRef deviceMenu = GetMenuHandle(kUSBDeviceMenuID);
  if (deviceMenu == nullptr || usbDevices == nullptr) return;
  SInt16 count = EntriesInList(usbDevices, sizeof(USBDeviceInfoRecord));
  if (count > SInt16(CountMenuItems(deviceMenu))) count = SInt16(CountMenuItems(deviceMenu));
  HLock(usbDevices);
  const USBDeviceInfoRecord* devices = reinterpret_cast<const USBDeviceInfoRecord*>(*usbDevices);
  for (SInt16 j = 0; j < count; ++j) {
    char label[256];
    BuildDistinctUSBDeviceLabel(devices, count, j, label);
    Str255 itemText;
    CopyCStringToPascal(label, itemText);
    SetMenuItemText(deviceMenu, MenuItemIndex(j + 1), itemText);
  }
  HUnlock(usbDevices);
}
