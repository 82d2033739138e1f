// SPDX-License-Identifier: GPL-3.0-or-later
// The settings kept between runs: the five line settings (by the names that
// URIs and the command line give them: baud = 28800), the chosen port (by its
// device path, with its name) and cutter (by location, vendor and product,
// with its name), and the folder of the last file sent. Saved when the user
// changes them; restored at start-up only where they still make sense, so
// that a start with nothing saved is the plain start.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "CoreFoundation.h"
#include "Files.h"
#include "KnownUSBDevices.h"
#include "LineSettingTable.h"
#include "MacMemory.h"
#include "Menus.h"
#include "SerialTypes.h"
#include "SimpleApp.h"
#include "TextUtils.h"
#include "USBPortPath.h"
#include "USBTypes.h"

namespace {

CFStringRef ApplicationID() { return CFSTR("plotfeed"); }

// The saved number of `key`, when there is one that fits in a long.
bool CopyNumber(const char* key, long* value) {
  CFPropertyListRef stored = CFPreferencesCopyAppValue(CFStringMakeConstantString(key), ApplicationID());
  if (stored == nullptr) return false;
  bool found = CFGetTypeID(stored) == CFNumberGetTypeID() &&
               CFNumberGetValue(static_cast<CFNumberRef>(stored), kCFNumberLongType, value);
  CFRelease(stored);
  return found;
}

// The saved text of `key` into `text`, when there is one that fits.
bool CopyText(const char* key, char* text, CFIndex size) {
  CFPropertyListRef stored = CFPreferencesCopyAppValue(CFStringMakeConstantString(key), ApplicationID());
  if (stored == nullptr) return false;
  bool found = CFGetTypeID(stored) == CFStringGetTypeID() &&
               CFStringGetCString(static_cast<CFStringRef>(stored), text, size, kCFStringEncodingUTF8);
  CFRelease(stored);
  return found;
}

void SetNumber(const char* key, long value) {
  CFNumberRef number = CFNumberCreate(kCFAllocatorDefault, kCFNumberLongType, &value);
  CFPreferencesSetAppValue(CFStringMakeConstantString(key), number, ApplicationID());
  if (number != nullptr) CFRelease(number);
}

void SetText(const char* key, const char* text) {
  // Text that is not UTF-8 cannot be kept; the old value then stays.
  CFStringRef string = CFStringCreateWithCString(kCFAllocatorDefault, text, kCFStringEncodingUTF8);
  if (string == nullptr) return;
  CFPreferencesSetAppValue(CFStringMakeConstantString(key), string, ApplicationID());
  CFRelease(string);
}

void Remove(const char* key) { CFPreferencesSetAppValue(CFStringMakeConstantString(key), nullptr, ApplicationID()); }

// Where earlier versions kept each line setting: its item number, under a
// key of its own. Still read when the setting has no value by name, and
// removed at the next save.
const char* ItemNumberKey(LineSettingKind kind) {
  switch (kind) {
    case kBaudRateSetting:
      return "baudRate";
    case kParitySetting:
      return "parity";
    case kDataBitsSetting:
      return "dataBits";
    case kStopBitsSetting:
      return "stopBits";
    case kHandshakeSetting:
      return "handshake";
  }
  return "";
}

// Whether the setting's key is the one earlier versions kept its item number
// under (the handshake's and the parity's are): a number there is an item.
bool KeyWasItemNumber(const LineSettingKindInfo& kind) { return std::strcmp(ItemNumberKey(kind.kind), kind.name) == 0; }

// The item number an earlier version saved for the setting, when it names a
// row; else 0.
SInt8 SavedItemNumber(const LineSettingKindInfo& kind) {
  long item;
  if (CopyNumber(ItemNumberKey(kind.kind), &item) && item >= 1 && item <= 0x7F &&
      FindLineSetting(kind.kind, SInt8(item)) != nullptr)
    return SInt8(item);
  return 0;
}

// The saved item of one line setting: its value by name (a rate or a count
// as a number, the others as text), or the item number an earlier version
// wrote; 0 when nothing saved names a row.
SInt8 SavedLineItem(const LineSettingKindInfo& kind) {
  char name[32];
  long number;
  const LineSettingRow* row = nullptr;
  if (CopyText(kind.name, name, sizeof name))
    row = FindLineSettingByName(kind.kind, name);
  else if (!KeyWasItemNumber(kind) && CopyNumber(kind.name, &number))
    row = FindLineSettingByName(kind.kind, std::to_string(number));
  else
    return SavedItemNumber(kind);
  return row != nullptr ? row->item : 0;
}

// The chosen cutter as the URIs name it: its model's IDs (usbCutter =
// "0b75:0302") with its serial number (usbSerialNumber), or without one its
// port path (usbPort = "1-2"). A serial number that another cutter gave too
// is marked (usbSerialNumberShared = 1): it names the cutter only with the
// port. Earlier versions kept its location and IDs as numbers (usbLocation,
// usbVendor, usbProduct); those still read, and go at the next save.
void SaveCutter(const USBDeviceInfoRecord& device) {
  char ids[16];
  std::snprintf(ids, sizeof ids, "%04x:%04x", unsigned(device.vendorID), unsigned(device.productID));
  SetText("usbCutter", ids);
  const size_t serialLength = strnlen(device.serialNumber, sizeof device.serialNumber - 1);
  char path[kUSBPortPathSize];
  USBDevicePortPath(device, path);
  if (serialLength > 0) {
    char serial[sizeof device.serialNumber];
    std::memcpy(serial, device.serialNumber, serialLength);
    serial[serialLength] = '\0';
    SetText("usbSerialNumber", serial);
  } else {
    Remove("usbSerialNumber");
  }
  if (serialLength > 0 && device.serialNumberShared)
    SetNumber("usbSerialNumberShared", 1);
  else
    Remove("usbSerialNumberShared");
  // The place is kept either way: with a serial number it tells apart two
  // cutters that give the same one.
  if (path[0] != '\0')
    SetText("usbPort", path);
  else
    Remove("usbPort");
  for (const char* old : {"usbLocation", "usbVendor", "usbProduct"}) Remove(old);
}

// The row of a supported cutter with these IDs into `device`; false for IDs
// that no supported cutter has.
bool CopyKnownModel(long vendor, long product, USBDeviceInfoRecord* device) {
  if (vendor < 0 || vendor > 0xFFFF || product < 0 || product > 0xFFFF) return false;
  const KnownUSBDevice* row = FindKnownUSBDevice(UInt16(vendor), UInt16(product));
  if (row == nullptr) return false;
  *device = row->record;
  return true;
}

// The saved cutter into `device` (its model's row, serial number, place);
// false when nothing saved names a cutter that could be attached: a model
// not supported, or neither a serial number nor a place.
bool CopySavedCutter(USBDeviceInfoRecord* device) {
  char ids[16];
  if (CopyText("usbCutter", ids, sizeof ids)) {
    unsigned vendor = 0, product = 0;
    int used = 0;
    if (std::strlen(ids) != 9 || std::sscanf(ids, "%4x:%4x%n", &vendor, &product, &used) != 2 || used != 9 ||
        !CopyKnownModel(long(vendor), long(product), device))
      return false;
    if (!CopyText("usbSerialNumber", device->serialNumber, sizeof device->serialNumber)) device->serialNumber[0] = '\0';
    long shared = 0;
    device->serialNumberShared =
        device->serialNumber[0] != '\0' && CopyNumber("usbSerialNumberShared", &shared) && shared == 1;
    char path[kUSBPortPathSize];
    if (CopyText("usbPort", path, sizeof path) && IsUSBPortPath(path)) {
      std::memcpy(device->portPath, path, sizeof path);
      if (!USBLocationFromPortPath(path, &device->locationID)) device->locationID = 0;
    }
    // A shared number names the cutter only with its place.
    if (device->serialNumberShared && device->portPath[0] == '\0') return false;
    return device->serialNumber[0] != '\0' || device->portPath[0] != '\0';
  }
  long location, vendor, product;
  if (!CopyNumber("usbLocation", &location) || !CopyNumber("usbVendor", &vendor) ||
      !CopyNumber("usbProduct", &product) || location <= 0 || location > 0xFFFFFFFFL ||
      !CopyKnownModel(vendor, product, device))
    return false;
  device->locationID = UInt32(location);
  return true;
}

// Writes the setting's value by name, in the words of URIs: a rate or a
// count as a number (baud = 28800), a word as text (handshake = "rtscts").
void SetLineValue(const LineSettingKindInfo& kind, const LineSettingRow& row) {
  const bool digits = row.name[0] != '\0' && std::strspn(row.name, "0123456789") == std::strlen(row.name);
  if (digits)
    SetNumber(kind.name, std::atol(row.name));
  else
    SetText(kind.name, row.name);
  if (!KeyWasItemNumber(kind)) Remove(ItemNumberKey(kind.kind));
}

// Whether `path` can be a serial port's device node, as discovery gives
// them: a name under /dev, never the folder itself, "." or "..".
bool IsDevicePath(const char* path) {
  const std::string_view text(path);
  if (!text.starts_with("/dev/")) return false;
  for (size_t start = 5;;) {
    const size_t end = text.find('/', start);
    const std::string_view part = text.substr(start, end == std::string_view::npos ? end : end - start);
    if (part.empty() || part == "." || part == "..") return false;
    if (end == std::string_view::npos) return true;
    start = end + 1;
  }
}

// The entries the list menu shows: a choice beyond them would name nothing.
SInt16 ShownEntries(Handle list, Size recordSize, SInt16 menuID) {
  MenuRef menu = GetMenuHandle(menuID);
  SInt16 entries = EntriesInList(list, recordSize);
  SInt16 items = menu == nullptr ? 0 : SInt16(CountMenuItems(menu));
  return entries < items ? entries : items;
}

}  // namespace

void SimpleApp::RestoreSettings() {
  // Reads the file as it is now.
  CFPreferencesAppSynchronize(ApplicationID());

  for (const LineSettingKindInfo& kind : LineSettingKinds()) {
    const SInt8 item = SavedLineItem(kind);
    if (item != 0) serialSettings.*kind.field = item;
  }

  // A saved port or cutter is the choice again: the entry discovery found for
  // it, or, when it is not attached now, an entry of its own that says so.
  // Only what the program can have written counts: a device node, a
  // supported cutter; anything else is ignored as a bad value is.
  char path[sizeof(SerialPortNameRecord::calloutPath)];
  if (CopyText("serialPort", path, sizeof path) && IsDevicePath(path)) {
    SInt16 ports = ShownEntries(serialPorts, sizeof(SerialPortNameRecord), kSerialPortMenuID);
    SInt16 found = -1;
    if (ports > 0) {
      HLock(serialPorts);
      const auto* list = reinterpret_cast<const SerialPortNameRecord*>(*serialPorts);
      for (SInt16 i = 0; i < ports && found < 0; ++i)
        if (strncmp(list[i].calloutPath, path, sizeof path) == 0) found = i;
      HUnlock(serialPorts);
    }
    if (found >= 0) {
      currentSerialPort = found;
    } else {
      SerialPortNameRecord port{};
      std::memcpy(port.calloutPath, path, sizeof port.calloutPath);
      // Its menu name as saved; from before names were kept, the node's.
      char name[64];
      if (!CopyText("serialPortName", name, sizeof name) || name[0] == '\0')
        std::snprintf(name, sizeof name, "%s", std::strrchr(path, '/') + 1);
      CopyCStringToPascal(name, port.ttyName);
      ListAbsentSerialPort(port);
    }
  }

  USBDeviceInfoRecord chosen{};
  if (CopySavedCutter(&chosen)) {
    SInt16 devices = ShownEntries(usbDevices, sizeof(USBDeviceInfoRecord), kUSBDeviceMenuID);
    SInt16 found = -1;
    if (devices > 0) {
      HLock(usbDevices);
      const auto* list = reinterpret_cast<const USBDeviceInfoRecord*>(*usbDevices);
      for (SInt16 j = 0; j < devices && found < 0; ++j)
        if (IsChosenCutter(chosen, list[j], list, devices)) found = j;
      HUnlock(usbDevices);
    }
    if (found >= 0) {
      currentUSBDevice = found;
      // Seen shared once, the number names it only with its place from now
      // on, also when the other cutter is not attached now.
      auto* list = reinterpret_cast<USBDeviceInfoRecord*>(*usbDevices);
      if (chosen.serialNumberShared) list[found].serialNumberShared = true;
      KeepSharedSerialNumberSaved();
    } else {
      if (!CopyText("usbName", chosen.deviceName, sizeof chosen.deviceName)) chosen.deviceName[0] = '\0';
      ListAbsentUSBDevice(chosen);
    }
  }
}

void SimpleApp::SaveSettings(SInt16 changedMenuID) {
  for (const LineSettingKindInfo& kind : LineSettingKinds()) {
    // An item outside the rows (none the menus offer) is not written.
    if (const LineSettingRow* row = FindLineSetting(kind.kind, serialSettings.*kind.field)) SetLineValue(kind, *row);
  }

  // A port or cutter is kept only once the user chose it: the first one
  // listed, chosen by the program, is no choice to take to the next start.
  if (changedMenuID == kSerialPortMenuID && currentSerialPort >= 0 &&
      currentSerialPort < ShownEntries(serialPorts, sizeof(SerialPortNameRecord), kSerialPortMenuID)) {
    HLock(serialPorts);
    const auto& port = reinterpret_cast<const SerialPortNameRecord*>(*serialPorts)[currentSerialPort];
    char path[sizeof port.calloutPath + 1];
    std::memcpy(path, port.calloutPath, sizeof port.calloutPath);
    path[sizeof port.calloutPath] = '\0';
    char name[64];
    const int nameLength = port.ttyName[0] > 63 ? 63 : port.ttyName[0];
    std::memcpy(name, port.ttyName + 1, size_t(nameLength));
    name[nameLength] = '\0';
    HUnlock(serialPorts);
    SetText("serialPort", path);
    SetText("serialPortName", name);
  }
  if (changedMenuID == kUSBDeviceMenuID && currentUSBDevice >= 0 &&
      currentUSBDevice < ShownEntries(usbDevices, sizeof(USBDeviceInfoRecord), kUSBDeviceMenuID)) {
    const auto& device = reinterpret_cast<const USBDeviceInfoRecord*>(*usbDevices)[currentUSBDevice];
    SaveCutter(device);
    char name[sizeof device.deviceName];
    const size_t nameLength = strnlen(device.deviceName, sizeof device.deviceName - 1);
    std::memcpy(name, device.deviceName, nameLength);
    name[nameLength] = '\0';
    SetText("usbName", name);
  }
  CFPreferencesAppSynchronize(ApplicationID());
}

void SimpleApp::KeepSharedSerialNumberSaved() {
  if (currentUSBDevice < 0 || currentUSBDevice >= EntriesInList(usbDevices, sizeof(USBDeviceInfoRecord))) return;
  const USBDeviceInfoRecord device = reinterpret_cast<const USBDeviceInfoRecord*>(*usbDevices)[currentUSBDevice];
  USBDeviceInfoRecord saved{};
  if (!device.serialNumberShared || !CopySavedCutter(&saved) || saved.serialNumberShared) return;
  // Only the saved cutter itself: its model, its number and its place.
  saved.serialNumberShared = true;
  if (!IsChosenCutter(saved, device, nullptr, 0)) return;
  SetNumber("usbSerialNumberShared", 1);
  CFPreferencesAppSynchronize(ApplicationID());
}

void SimpleApp::RememberFolderOf(const FSRef* fileRef) {
  UInt8 path[4096];
  if (FSRefMakePath(fileRef, path, sizeof path) != noErr) return;
  char* slash = std::strrchr(reinterpret_cast<char*>(path), '/');
  if (slash == nullptr) return;
  // The root's files keep "/".
  slash[slash == reinterpret_cast<char*>(path) ? 1 : 0] = '\0';
  SetText("lastFolder", reinterpret_cast<const char*>(path));
  CFPreferencesAppSynchronize(ApplicationID());
}

Boolean SimpleApp::CopyLastFolder(FSRef* folderRef) {
  char path[4096];
  Boolean isFolder = false;
  // Only an absolute path to a folder that is there now.
  if (!CopyText("lastFolder", path, sizeof path) || path[0] != '/') return false;
  return FSPathMakeRef(reinterpret_cast<const UInt8*>(path), folderRef, &isFolder) == noErr && isFolder;
}
