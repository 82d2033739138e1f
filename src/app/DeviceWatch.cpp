// SPDX-License-Identifier: GPL-3.0-or-later
// Ports and cutters that come and go while the program runs: a udev watch
// takes note, and the main loop lists the devices again between commands
// (never during a transfer), keeping the choice on the same device, also
// while that device is not attached.
#include <cstring>

#include "CSerialMacOSX.h"
#include "CUSBMacOSX.h"
#include "CoreFoundation.h"
#include "IOKitLib.h"
#include "MacMemory.h"
#include "Menus.h"
#include "SerialTypes.h"
#include "SimpleApp.h"
#include "USBPortPath.h"
#include "USBTypes.h"

namespace {

// Only takes note: the source is served inside nested loops too (the
// progress dialog's), where the lists are in use.
void NoteDeviceChange(void* refCon) { static_cast<SimpleApp*>(refCon)->devicesChanged = true; }

void EmptyMenu(SInt16 menuID) {
  MenuRef menu = GetMenuHandle(menuID);
  if (menu == nullptr) return;
  while (CountMenuItems(menu) > 0) DeleteMenuItem(menu, CountMenuItems(menu));
}

}  // namespace

void SimpleApp::WatchDevices() {
  if (deviceWatch != nullptr) return;
  deviceWatch = IOCreateDeviceChangeSource(NoteDeviceChange, this);
  if (deviceWatch != nullptr) CFRunLoopAddSource(CFRunLoopGetCurrent(), deviceWatch, kCFRunLoopDefaultMode);
}

void SimpleApp::StopWatchingDevices() {
  if (deviceWatch == nullptr) return;
  CFRunLoopRemoveSource(CFRunLoopGetCurrent(), deviceWatch, kCFRunLoopDefaultMode);
  CFRelease(deviceWatch);
  deviceWatch = nullptr;
}

void SimpleApp::ListDevicesAgain() {
  devicesChanged = false;

  // The chosen devices by what names them: the port's device path; the
  // cutter's model with its serial number, or its place when it has none. An
  // absent one is in its list too, as the last entry.
  SerialPortNameRecord chosenPort{};
  bool hadPort = currentSerialPort >= 0 && currentSerialPort < EntriesInList(serialPorts, sizeof(SerialPortNameRecord));
  if (hadPort) {
    chosenPort = reinterpret_cast<const SerialPortNameRecord*>(*serialPorts)[currentSerialPort];
    chosenPort.calloutPath[sizeof chosenPort.calloutPath - 1] = '\0';
  }
  USBDeviceInfoRecord chosenDevice{};
  bool hadDevice = currentUSBDevice >= 0 && currentUSBDevice < EntriesInList(usbDevices, sizeof(USBDeviceInfoRecord));
  if (hadDevice) chosenDevice = reinterpret_cast<const USBDeviceInfoRecord*>(*usbDevices)[currentUSBDevice];

  // As at start: new lists, new menus, the first entry chosen.
  if (serialPorts != nullptr) DisposeHandle(serialPorts);
  if (usbDevices != nullptr) DisposeHandle(usbDevices);
  serialPorts = nullptr;
  usbDevices = nullptr;
  currentSerialPort = -1;
  currentUSBDevice = -1;
  absentSerialPort = -1;
  absentUSBDevice = -1;
  EmptyMenu(kSerialPortMenuID);
  EmptyMenu(kUSBDeviceMenuID);
  InstallSerialPortMenu(CSerialMacOSX::FindReadySerialPorts(&serialPorts));
  InstallUSBDeviceMenu(CUSBMacOSX::FindReadyUSBPorts(&usbDevices));

  // Back to the same device when it is there; else it stays the choice, as
  // not attached: no other device stands in for it.
  if (hadPort) {
    SInt16 found = -1;
    SInt16 count = EntriesInList(serialPorts, sizeof(SerialPortNameRecord));
    MenuRef menu = GetMenuHandle(kSerialPortMenuID);
    SInt16 items = menu == nullptr ? 0 : SInt16(CountMenuItems(menu));
    const auto* ports = reinterpret_cast<const SerialPortNameRecord*>(serialPorts != nullptr ? *serialPorts : nullptr);
    for (SInt16 i = 0; i < count && i < items && found < 0; ++i)
      if (strncmp(ports[i].calloutPath, chosenPort.calloutPath, sizeof chosenPort.calloutPath) == 0) found = i;
    if (found >= 0)
      currentSerialPort = found;
    else
      ListAbsentSerialPort(chosenPort);
  }
  if (hadDevice) {
    SInt16 found = -1;
    SInt16 count = EntriesInList(usbDevices, sizeof(USBDeviceInfoRecord));
    MenuRef menu = GetMenuHandle(kUSBDeviceMenuID);
    SInt16 items = menu == nullptr ? 0 : SInt16(CountMenuItems(menu));
    auto* devices = reinterpret_cast<USBDeviceInfoRecord*>(usbDevices != nullptr ? *usbDevices : nullptr);
    for (SInt16 j = 0; j < count && j < items && found < 0; ++j)
      if (IsChosenCutter(chosenDevice, devices[j], devices, count < items ? count : items)) found = j;
    if (found >= 0) {
      currentUSBDevice = found;
      // A number seen shared stays so: the other cutter may come back.
      if (chosenDevice.serialNumberShared) devices[found].serialNumberShared = true;
      KeepSharedSerialNumberSaved();
    } else {
      ListAbsentUSBDevice(chosenDevice);
    }
  }
  ShowConnectionStatus();
}
