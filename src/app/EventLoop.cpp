// SPDX-License-Identifier: GPL-3.0-or-later
// The event loop, the menus' state and the menu commands.
#include "AppleEvents.h"
#include "Dialogs.h"
#include "Events.h"
#include "MacWindows.h"
#include "Menus.h"
#include "SimpleApp.h"

namespace {

constexpr UInt32 kSleepTicks = 4;

// Leaves the check mark on item `item` of the menu only (none for 0 or less).
void CheckOneMenuItem(SInt16 menuID, SInt16 item) {
  MenuRef menu = GetMenuHandle(menuID);
  if (menu == nullptr) return;
  SInt16 count = SInt16(CountMenuItems(menu));
  if (count <= 0) return;
  for (SInt16 i = count; i >= 1; --i) CheckMenuItem(menu, i, false);
  if (item > 0) CheckMenuItem(menu, item, true);
}

}  // namespace

void SimpleApp::MainEventLoop() {
  while (!quitRequested) {
    // A quit kept during a command is carried out once it has ended.
    if (quitPending && FrontWindow() == nullptr) {
      quitRequested = true;
      break;
    }
    // Ports and cutters that came or went, during the wait or during the
    // last command, are listed again here, between commands.
    if (devicesChanged) ListDevicesAgain();
    EventRecord event;
    if (!WaitNextEvent(everyEvent, &event, kSleepTicks, nullptr)) continue;
    switch (event.what) {
      case mouseDown: {
        WindowRef window = nullptr;
        if (FindWindow(event.where, &window) == inMenuBar) {
          AdjustMenus();
          DoMenuCommand(MenuSelect(event.where));
        }
        break;
      }
      case keyDown:
      case autoKey:
        if ((event.modifiers & cmdKey) != 0) {
          AdjustMenus();
          DoMenuCommand(MenuKey(CharParameter(event.message & charCodeMask)));
        }
        break;
      case kHighLevelEvent:
        AEProcessAppleEvent(&event);
        break;
      default:
        break;
    }
  }
}

void SimpleApp::AdjustMenus() {
  MenuRef sendMenu = GetMenuHandle(kSendMenuID);
  if (sendMenu != nullptr) {
    if (currentSerialPort == -1)
      DisableMenuItem(sendMenu, kSendSerialItem);
    else
      EnableMenuItem(sendMenu, kSendSerialItem);
    if (currentUSBDevice == -1)
      DisableMenuItem(sendMenu, kSendUSBItem);
    else
      EnableMenuItem(sendMenu, kSendUSBItem);
  }
  AdjustSendAgainItem();

  CheckOneMenuItem(kHandshakeMenuID, serialSettings.handshake);
  CheckOneMenuItem(kBaudRateMenuID, serialSettings.baudRate);
  CheckOneMenuItem(kParityMenuID, serialSettings.parity);
  CheckOneMenuItem(kDataBitsMenuID, serialSettings.dataBits);
  CheckOneMenuItem(kStopBitsMenuID, serialSettings.stopBits);

  CheckOneMenuItem(kSerialPortMenuID, SInt16(currentSerialPort + 1));
  CheckOneMenuItem(kUSBDeviceMenuID, SInt16(currentUSBDevice + 1));
  // The chosen one that is not attached shows dimmed under its mark.
  MenuRef portMenu = GetMenuHandle(kSerialPortMenuID);
  if (portMenu != nullptr && absentSerialPort >= 0) DisableMenuItem(portMenu, MenuItemIndex(absentSerialPort + 1));
  MenuRef deviceMenu = GetMenuHandle(kUSBDeviceMenuID);
  if (deviceMenu != nullptr && absentUSBDevice >= 0) DisableMenuItem(deviceMenu, MenuItemIndex(absentUSBDevice + 1));
}

void SimpleApp::DoMenuCommand(long menuResult) {
  SInt16 menuID = SInt16(menuResult >> 16);
  SInt16 item = SInt16(menuResult & 0xFFFF);

  switch (menuID) {
    case kAppleMenuID:
      if (item == kAboutItem)
        Alert(kAboutAlertID, nullptr);
      else if (item == kHistoryItem && gDispatcher != nullptr)
        gDispatcher->DoHistoryCommand();
      break;
    case kSendMenuID:
      // The command tells the user itself when the file could not be sent
      // (alert 130); a cancelled choice or transfer shows nothing.
      if (item == kSendSerialItem && gDispatcher != nullptr)
        gDispatcher->DoSendCommand(true);
      else if (item == kSendUSBItem && gDispatcher != nullptr)
        gDispatcher->DoSendCommand(false);
      else if (item == kSendAgainItem && gDispatcher != nullptr)
        gDispatcher->DoSendAgainCommand();
      break;
    case kSerialPortMenuID:
      currentSerialPort = SInt16(item - 1);
      DropAbsentChoices();
      break;
    case kUSBDeviceMenuID:
      currentUSBDevice = SInt16(item - 1);
      DropAbsentChoices();
      break;
    case kHandshakeMenuID:
      serialSettings.handshake = SInt8(item);
      break;
    case kBaudRateMenuID:
      serialSettings.baudRate = SInt8(item);
      break;
    case kParityMenuID:
      serialSettings.parity = SInt8(item);
      break;
    case kDataBitsMenuID:
      serialSettings.dataBits = SInt8(item);
      break;
    case kStopBitsMenuID:
      serialSettings.stopBits = SInt8(item);
      break;
    default:
      break;
  }
  switch (menuID) {
    case kSerialPortMenuID:
    case kUSBDeviceMenuID:
    case kHandshakeMenuID:
    case kBaudRateMenuID:
    case kParityMenuID:
    case kDataBitsMenuID:
    case kStopBitsMenuID:
      if (item > 0) SaveSettings(menuID);
      ShowConnectionStatus();
      break;
    default:
      break;
  }
  HiliteMenu(0);
}
