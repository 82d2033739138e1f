// SPDX-License-Identifier: GPL-3.0-or-later
// Send Again: the last job's file to the port or cutter it went to, from the
// Send menu's last item, which names the file once there was a job.
#include <cstdio>
#include <cstring>

#include "Files.h"

#include "LocalizedText.h"
#include "IOReturn.h"
#include "KnownUSBDevices.h"
#include "MacMemory.h"
#include "Menus.h"
#include "PortItemText.h"
#include "SendFailureAlert.h"
#include "SimpleApp.h"
#include "TextUtils.h"
#include "USBPortPath.h"

namespace {

// The item's text: "Send “sign.plt” Again", a long name cut in its middle.
void SendAgainText(const char* name, Str255 text) {
  constexpr size_t kMostBytes = 60;
  char shown[kMostBytes + 8];
  const size_t length = std::strlen(name);
  if (length <= kMostBytes) {
    std::snprintf(shown, sizeof shown, "%s", name);
  } else {
    // Cut between characters: never inside a UTF-8 sequence.
    size_t head = kMostBytes / 2;
    while (head > 0 && (static_cast<unsigned char>(name[head]) & 0xC0) == 0x80) --head;
    size_t tail = length - kMostBytes / 2;
    while (tail < length && (static_cast<unsigned char>(name[tail]) & 0xC0) == 0x80) ++tail;
    std::snprintf(shown, sizeof shown, "%.*s\xE2\x80\xA6%s", int(head), name, name + tail);
  }
  char line[256];
  std::snprintf(line, sizeof line, LocalizedText("SendAgain", "Send \xE2\x80\x9C%s\xE2\x80\x9D Again"), shown);
  CopyCStringToPascal(line, text);
}

// The entry of the last job's port or cutter in today's list, -1 when it is
// not attached (not listed, or listed as the absent choice).
SInt16 FindLastJobDevice(const SimpleApp& app) {
  if (app.lastJobViaSerial) {
    const SInt16 count = EntriesInList(app.serialPorts, sizeof(SerialPortNameRecord));
    const auto* ports = count > 0 ? reinterpret_cast<const SerialPortNameRecord*>(*app.serialPorts) : nullptr;
    for (SInt16 i = 0; i < count; ++i) {
      if (i != app.absentSerialPort &&
          std::strncmp(ports[i].calloutPath, app.lastJobPort.calloutPath, sizeof ports[i].calloutPath) == 0)
        return i;
    }
    return -1;
  }
  const SInt16 count = EntriesInList(app.usbDevices, sizeof(USBDeviceInfoRecord));
  const auto* cutters = count > 0 ? reinterpret_cast<const USBDeviceInfoRecord*>(*app.usbDevices) : nullptr;
  for (SInt16 i = 0; i < count; ++i) {
    if (i != app.absentUSBDevice && IsChosenCutter(app.lastJobCutter, cutters[i], cutters, count)) return i;
  }
  return -1;
}

}  // namespace

void SimpleApp::RememberLastJob(const FSRef* fileRef, Boolean viaSerial, const char* name) {
  hasLastJob = true;
  lastJobFile = *fileRef;
  std::snprintf(lastJobName, sizeof lastJobName, "%s", name);
  lastJobViaSerial = viaSerial;
  if (viaSerial && currentSerialPort >= 0 &&
      currentSerialPort < EntriesInList(serialPorts, sizeof(SerialPortNameRecord)))
    lastJobPort = reinterpret_cast<const SerialPortNameRecord*>(*serialPorts)[currentSerialPort];
  if (!viaSerial && currentUSBDevice >= 0 && currentUSBDevice < EntriesInList(usbDevices, sizeof(USBDeviceInfoRecord)))
    lastJobCutter = reinterpret_cast<const USBDeviceInfoRecord*>(*usbDevices)[currentUSBDevice];
  AdjustSendAgainItem();
}

void SimpleApp::AdjustSendAgainItem() {
  MenuRef sendMenu = GetMenuHandle(kSendMenuID);
  if (sendMenu == nullptr || CountMenuItems(sendMenu) < kSendAgainItem) return;
  if (!hasLastJob) {
    DisableMenuItem(sendMenu, kSendAgainItem);
    return;
  }
  Str255 text;
  SendAgainText(lastJobName[0] != '\0' ? lastJobName : LocalizedText("SendAgain", "the file"), text);
  SetMenuItemText(sendMenu, kSendAgainItem, text);
  EnableMenuItem(sendMenu, kSendAgainItem);
}

OSErr SimpleApp::DoSendAgainCommand() {
  if (!hasLastJob) return fnfErr;
  char where[300];
  // The file must still be there, as a file: else nothing is sent.
  char path[1024];
  FSRef fileRef;
  Boolean isFolder = false;
  OSErr result = OSErr(FSRefMakePath(&lastJobFile, reinterpret_cast<UInt8*>(path), sizeof path));
  if (result == noErr) result = OSErr(FSPathMakeRef(reinterpret_cast<const UInt8*>(path), &fileRef, &isFolder));
  if (result == noErr && isFolder) result = notAFileErr;
  if (result != noErr) {
    std::snprintf(where, sizeof where, LocalizedText("JobWords", "File \xE2\x80\x9C%s\xE2\x80\x9D"), lastJobName);
    ShowSendFailure(result, where, kSendFailureFile);
    return result;
  }

  // To the same port or cutter, whichever is chosen now; the choice stays.
  const SInt16 found = FindLastJobDevice(*this);
  if (found < 0) {
    // Named as it was: the port's name, the cutter's label.
    if (lastJobViaSerial) {
      Str255 shown;
      PortItemText(lastJobPort, shown);
      std::snprintf(where, sizeof where, LocalizedText("JobWords", "Serial port %.*s"), int(shown[0]),
                    reinterpret_cast<const char*>(shown + 1));
    } else {
      char label[256];
      BuildUSBDeviceLabel(lastJobCutter, label);
      std::snprintf(where, sizeof where, LocalizedText("JobWords", "USB cutter %s"), label);
    }
    ShowSendFailure(kIOReturnNotAttached, where);
    return OSErr(kIOReturnNotAttached & 0xFFFF);
  }
  const SInt16 savedChoice = lastJobViaSerial ? currentSerialPort : currentUSBDevice;
  (lastJobViaSerial ? currentSerialPort : currentUSBDevice) = found;
  const Boolean viaSerial = lastJobViaSerial;
  result = DoSendFile(viaSerial, &fileRef);
  (viaSerial ? currentSerialPort : currentUSBDevice) = savedChoice;
  ShowConnectionStatus();
  return result;
}
