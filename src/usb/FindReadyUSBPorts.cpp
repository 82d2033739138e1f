// SPDX-License-Identifier: GPL-3.0-or-later
// Discovery of the attached supported cutters: the one walk that the window,
// the command-line sender and the print server's backend all list from.
#include "CUSBMacOSX.h"
#include "CoreFoundation.h"
#include "KnownUSBDevices.h"
#include "USBPortPath.h"

namespace {

// Lists the attached cutters that the program supports. It walks the USB devices in the registry,
// opens a plug-in for each to read its ids, and looks them up in kKnownUSBDevices. A match appends
// a copy of the table row to the caller's handle, completed with registry name and location.
constexpr int kNoMatch = -1;

// The row of kKnownUSBDevices whose vendor and product both equal the device's.
int MatchKnownUSBDevice(IOUSBDeviceInterface** device) {
  UInt16 vendor = 0;
  UInt16 product = 0;
  if ((*device)->GetDeviceVendor(device, &vendor) != kIOReturnSuccess) return kNoMatch;
  if ((*device)->GetDeviceProduct(device, &product) != kIOReturnSuccess) return kNoMatch;
  const KnownUSBDevice* row = FindKnownUSBDevice(vendor, product);
  return row != nullptr ? int(row - kKnownUSBDevices) : kNoMatch;
}

// The string property `key` of `object` into `text` (of `size` bytes);
// false, with `text` empty, when the object has none or one that does not
// fit.
bool CopyStringProperty(io_service_t object, CFStringRef key, char* text, CFIndex size) {
  text[0] = '\0';
  CFTypeRef value = IORegistryEntryCreateCFProperty(object, key, kCFAllocatorDefault, 0);
  if (value == nullptr) return false;
  const bool copied = CFGetTypeID(value) == CFStringGetTypeID() &&
                      CFStringGetCString(static_cast<CFStringRef>(value), text, size, kCFStringEncodingUTF8);
  CFRelease(value);
  if (!copied) text[0] = '\0';
  return copied;
}

// The device's serial number into the record's field; empty when it has none
// or one that does not fit.
void CopySerialNumber(io_service_t object, USBDeviceInfoRecord* entry) {
  CopyStringProperty(object, CFSTR("USB Serial Number"), entry->serialNumber, sizeof entry->serialNumber);
}

// The device's port path into the record's field, whole; empty when the
// registry knows none or gives one of another form.
void CopyPortPath(io_service_t object, USBDeviceInfoRecord* entry) {
  if (!CopyStringProperty(object, CFSTR("USB Port Path"), entry->portPath, sizeof entry->portPath) ||
      !IsUSBPortPath(entry->portPath))
    entry->portPath[0] = '\0';
}

}  // namespace

SInt16 CUSBMacOSX::FindReadyUSBPorts(Handle* devices) {
  if (!devices) return 0;
  mach_port_t masterPort = 0;
  if (IOMasterPort(MACH_PORT_NULL, &masterPort) != kIOReturnSuccess) return 0;

  SInt16 result = 0;
  io_iterator_t iterator = 0;
  CFMutableDictionaryRef matching = IOServiceMatching("IOUSBDevice");
  if (matching && IOServiceGetMatchingServices(masterPort, matching, &iterator) == kIOReturnSuccess) {
    io_service_t object;
    while ((object = IOIteratorNext(iterator)) != 0) {
      IOCFPlugInInterface** plugIn = nullptr;
      SInt32 score = 0;
      kern_return_t kr = IOCreatePlugInInterfaceForService(object, kIOUSBDeviceUserClientTypeID, kIOCFPlugInInterfaceID,
                                                           &plugIn, &score);
      IOUSBDeviceInterface** device = nullptr;
      if (kr == kIOReturnSuccess && plugIn) {
        HRESULT hr = (*plugIn)->QueryInterface(plugIn, CFUUIDGetUUIDBytes(kIOUSBDeviceInterfaceID),
                                               reinterpret_cast<LPVOID*>(&device));
        (*plugIn)->Release(plugIn);
        if (hr != S_OK) device = nullptr;
      }
      if (device) {
        const int row = MatchKnownUSBDevice(device);
        if (row != kNoMatch) {
          if (*devices == nullptr) {
            *devices = NewHandle(sizeof(USBDeviceInfoRecord));
          } else {
            SetHandleSize(*devices, GetHandleSize(*devices) + Size(sizeof(USBDeviceInfoRecord)));
          }
          if (MemError() == noErr && *devices) {
            HLockHi(*devices);
            const Size index = GetHandleSize(*devices) / Size(sizeof(USBDeviceInfoRecord)) - 1;
            auto* entry = reinterpret_cast<USBDeviceInfoRecord*>(**devices) + index;
            *entry = kKnownUSBDevices[row].record;
            if (IORegistryEntryGetName(object, entry->deviceName) != kIOReturnSuccess) entry->deviceName[0] = '\0';
            // Two cutters of one model differ only here: the connection opens
            // the device at this location and no other.
            if ((*device)->GetLocationID(device, &entry->locationID) != kIOReturnSuccess) entry->locationID = 0;
            CopySerialNumber(object, entry);
            CopyPortPath(object, entry);
            HUnlock(*devices);
          }
        }
        (*device)->Release(device);
      }
      IOObjectRelease(object);
    }
    result = *devices ? SInt16(GetHandleSize(*devices) / Size(sizeof(USBDeviceInfoRecord))) : 0;
    // Only the whole list tells whether a cutter's serial number is its own.
    if (result > 0) MarkSharedSerialNumbers(reinterpret_cast<USBDeviceInfoRecord*>(**devices), result);
  }

  if (iterator) IOObjectRelease(iterator);
  mach_port_deallocate(mach_task_self(), masterPort);
  return result;
}
