// SPDX-License-Identifier: GPL-3.0-or-later
// The application object: its start values and the start-up sequence that
// builds the menus and has the serial-port and USB-device menus filled
// (DeviceMenus.cpp).
#include "SimpleApp.h"

#include <cstring>

#include "CSerialMacOSX.h"
#include "CUSBMacOSX.h"
#include "Events.h"
#include "KnownUSBDevices.h"
#include "MacMemory.h"
#include "Menus.h"
#include "QuickDraw.h"
#include "SerialTypes.h"
#include "Sound.h"
#include "TextUtils.h"
#include "USBTypes.h"

SimpleApp* gDispatcher = nullptr;

SimpleApp::SimpleApp()
    : quitRequested(false),
      serialSettings{kHardwareHandshakeItem, kDefaultBaudItem, kEightDataBitsItem, kNoParityItem, kOneStopBitItem},
      serialPorts(nullptr),
      usbDevices(nullptr),
      currentSerialPort(-1),
      currentUSBDevice(-1),
      lastTransferStatus(0),
      quitPending(false),
      sessionEnding(false),
      lastOpenFailure(0),
      deviceWatch(nullptr),
      devicesChanged(false),
      absentSerialPort(-1),
      absentUSBDevice(-1) {
  InitializeMac();
}

SimpleApp::~SimpleApp() {
  StopWatchingDevices();
  if (serialPorts != nullptr) DisposeHandle(serialPorts);
  if (usbDevices != nullptr) DisposeHandle(usbDevices);
}

void SimpleApp::InitializeMac() {
  InitCursor();
  FlushEvents(everyEvent, 0);
}

void SimpleApp::InitializeApp() {
  MenuBarHandle menuBar = GetNewMBar(kMenuBarID);
  SetMenuBar(menuBar);
  DrawMenuBar();
  if (menuBar != nullptr) DisposeHandle(menuBar);

  for (SInt16 menuID = kHandshakeMenuID; menuID <= kStopBitsMenuID; ++menuID) {
    MenuRef submenu = GetMenu(menuID);
    if (submenu != nullptr) InsertMenu(submenu, hierMenu);
  }

  InstallAppleEventHandlers();

  InstallSerialPortMenu(CSerialMacOSX::FindReadySerialPorts(&serialPorts));
  InstallUSBDeviceMenu(CUSBMacOSX::FindReadyUSBPorts(&usbDevices));
  RestoreSettings();
  ShowConnectionStatus();
  WatchDevices();
}
