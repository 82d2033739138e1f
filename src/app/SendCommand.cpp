// SPDX-License-Identifier: GPL-3.0-or-later
// The Send command: choose a file, read it whole, send it, and tell the user
// when it could not be sent.
#include "CoreFoundation.h"
#include "Files.h"
#include "IOReturn.h"
#include "LaunchServices.h"
#include "MacMemory.h"
#include "Menus.h"
#include "SendFailure.h"
#include "SimpleApp.h"

#include <cstdio>
#include <cstring>

namespace {

// "Serial port ttyUSB0": the chosen port as its menu shows it.
void NameSerialPort(const SimpleApp& app, char* where, size_t size) {
  std::snprintf(where, size, "Serial port");
  if (app.serialPorts == nullptr || app.currentSerialPort < 0) return;
  if (Size((app.currentSerialPort + 1) * sizeof(SerialPortNameRecord)) > GetHandleSize(app.serialPorts)) return;
  HLock(app.serialPorts);
  const auto* port = reinterpret_cast<const SerialPortNameRecord*>(*app.serialPorts) + app.currentSerialPort;
  // A Str63 holds at most 63 characters, whatever its length byte says.
  int length = port->ttyName[0] > 63 ? 63 : port->ttyName[0];
  std::snprintf(where, size, "Serial port %.*s", length, reinterpret_cast<const char*>(port->ttyName + 1));
  HUnlock(app.serialPorts);
}

// "USB cutter Roland": the chosen device with its label in menu 131.
void NameUSBDevice(const SimpleApp& app, char* where, size_t size) {
  std::snprintf(where, size, "USB cutter");
  MenuRef menu = GetMenuHandle(kUSBDeviceMenuID);
  if (menu == nullptr || app.currentUSBDevice < 0 || app.currentUSBDevice >= CountMenuItems(menu)) return;
  Str255 label;
  GetMenuItemText(menu, MenuItemIndex(app.currentUSBDevice + 1), label);
  std::snprintf(where, size, "USB cutter %.*s", int(label[0]), reinterpret_cast<const char*>(label + 1));
}

// "File “name”", from the file's display name when it can be had.
void NameFile(FSRef* fileRef, char* where, size_t size) {
  std::snprintf(where, size, "The file");
  CFStringRef name = nullptr;
  if (LSCopyDisplayNameForRef(fileRef, &name) != noErr || name == nullptr) return;
  char text[256];
  if (CFStringGetCString(name, text, sizeof text, kCFStringEncodingUTF8))
    std::snprintf(where, size, "File \xE2\x80\x9C%s\xE2\x80\x9D", text);
  CFRelease(name);
}

}  // namespace

OSErr SimpleApp::DoSendCommand(Boolean viaSerial) {
  char where[300];
  // The chosen port or cutter is not attached: say so, and ask for no file.
  if (ChosenDeviceAbsent(viaSerial)) {
    if (viaSerial)
      NameSerialPort(*this, where, sizeof where);
    else
      NameUSBDevice(*this, where, sizeof where);
    ShowSendFailure(kIOReturnNotAttached, where);
    return OSErr(kIOReturnNotAttached & 0xFFFF);
  }
  FSRef fileRef;
  OSErr result = DoChooseFile(&fileRef);
  if (result != noErr) {
    if (result != userCanceledErr) ShowSendFailure(result, "The open-file dialog", kSendFailureFile);
    return result;
  }

  Handle data = nullptr;
  result = DoReadFile(&fileRef, &data);
  if (result != noErr) {
    NameFile(&fileRef, where, sizeof where);
    ShowSendFailure(result, where, kSendFailureFile);
    return result;
  }

  RememberFolderOf(&fileRef);

  CFStringRef fileName = nullptr;
  LSCopyDisplayNameForRef(&fileRef, &fileName);

  lastTransferStatus = noErr;
  lastOpenFailure = noErr;
  if (viaSerial)
    result = DoSendSerialData(data, fileName);
  else
    result = DoSendUSBData(data, fileName);

  if (fileName != nullptr) CFRelease(fileName);
  Size sent = GetHandleSize(data);
  DisposeHandle(data);

  // The job's OSErr keeps only the low half of its code; the whole code
  // tells an errno from an IOReturn. A cancelled transfer is no failure.
  if (result != noErr || lastTransferStatus != noErr) {
    SInt32 code = lastTransferStatus != noErr ? lastTransferStatus : SInt32(result);
    // "device not open" says nothing: name why the open failed.
    if (code == kIOReturnNotOpen && lastOpenFailure != noErr) code = lastOpenFailure;
    if (viaSerial)
      NameSerialPort(*this, where, sizeof where);
    else
      NameUSBDevice(*this, where, sizeof where);
    ShowSendFailure(code, where);
  } else if (sent == 0) {
    NameFile(&fileRef, where, sizeof where);
    ShowEmptyFileNote(where);
  }
  return result;
}
