// SPDX-License-Identifier: GPL-3.0-or-later
// Serial port discovery: one SerialPortNameRecord per RS-232 serial port the
// I/O registry knows, appended to the program's port list in registry order.
#include "CSerialMacOSX.h"

#include "CoreFoundation.h"
#include "IOKitLib.h"
#include "TextUtils.h"

#include <cstring>

namespace {

// Working buffers of the walk. A name that fits the buffer may still be too
// long for its record field; such a port is left out, never cut short.
constexpr CFIndex kTTYNameBufferSize = 128;
constexpr CFIndex kCalloutPathBufferSize = 1024;
constexpr size_t kMaxTTYNameLength = sizeof(Str63) - 1;
constexpr size_t kMaxCalloutPathLength = sizeof(SerialPortNameRecord::calloutPath) - 1;

// Reads the string property `key` of `service` as ASCII into `buffer`.
// False when the property is missing or does not convert whole.
bool CopyStringProperty(io_object_t service, CFStringRef key, char* buffer, CFIndex bufferSize) {
  CFTypeRef property = IORegistryEntryCreateCFProperty(service, key, kCFAllocatorDefault, 0);
  if (!property) return false;
  const bool converted =
      CFGetTypeID(property) == CFStringGetTypeID() &&
      CFStringGetCString(static_cast<CFStringRef>(property), buffer, bufferSize, kCFStringEncodingASCII);
  CFRelease(property);
  return converted;
}

SInt16 CollectSerialPorts(io_iterator_t serialPortIterator, Handle* serialPorts) {
  SInt16 count = 0;
  char ttyName[kTTYNameBufferSize];
  char calloutPath[kCalloutPathBufferSize];

  while (io_object_t service = IOIteratorNext(serialPortIterator)) {
    // The tty name first: a service without a usable one is not asked for
    // its callout device.
    if (CopyStringProperty(service, CFSTR("IOTTYDevice"), ttyName, sizeof(ttyName)) &&
        std::strlen(ttyName) <= kMaxTTYNameLength &&
        CopyStringProperty(service, CFSTR("IOCalloutDevice"), calloutPath, sizeof(calloutPath)) &&
        std::strlen(calloutPath) <= kMaxCalloutPathLength) {
      // Grow the list by one record; on failure the list is as before and
      // the next service tries again.
      if (*serialPorts == nullptr) {
        Handle made = NewHandle(sizeof(SerialPortNameRecord));
        if (MemError() == noErr) *serialPorts = made;
      } else {
        SetHandleSize(*serialPorts, GetHandleSize(*serialPorts) + Size(sizeof(SerialPortNameRecord)));
      }
      if (MemError() == noErr && *serialPorts != nullptr) {
        ++count;
        const Size index = GetHandleSize(*serialPorts) / Size(sizeof(SerialPortNameRecord)) - 1;
        HLock(*serialPorts);
        SerialPortNameRecord* record = reinterpret_cast<SerialPortNameRecord*>(**serialPorts) + index;
        CopyCStringToPascal(ttyName, record->ttyName);
        std::memcpy(record->calloutPath, calloutPath, std::strlen(calloutPath) + 1);
        HUnlock(*serialPorts);
      }
    }
    IOObjectRelease(service);
  }
  return count;
}

}  // namespace

SInt16 CSerialMacOSX::FindReadySerialPorts(Handle* serialPorts) {
  mach_port_t masterPort;
  if (IOMasterPort(MACH_PORT_NULL, &masterPort) != kIOReturnSuccess) return 0;

  SInt16 result = 0;
  io_iterator_t serialPortIterator = 0;
  if (CFMutableDictionaryRef matching = IOServiceMatching("IOSerialBSDClient")) {
    CFDictionarySetValue(matching, CFSTR("IOSerialBSDClientType"), CFSTR("IORS232SerialStream"));
    // The query takes the dictionary over.
    if (IOServiceGetMatchingServices(masterPort, matching, &serialPortIterator) == kIOReturnSuccess)
      result = CollectSerialPorts(serialPortIterator, serialPorts);
  }

  if (serialPortIterator) IOObjectRelease(serialPortIterator);
  mach_port_deallocate(mach_task_self(), masterPort);
  return result;
}
