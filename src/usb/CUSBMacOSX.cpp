#include "CUSBMacOSX.h"

#include <unistd.h>

#include <cstring>

unsigned int (*gUSBOpenRetrySleep)(unsigned int seconds) = &sleep;

namespace {

constexpr int kOpenAttempts = 5;

// The first registry object whose device reads back the record's vendor and
// product; null when there is none.
IOUSBDeviceInterface** FindUSBDevice(io_iterator_t iterator, const USBDeviceInfoRecord& info) {
  IOUSBDeviceInterface** found = nullptr;
  io_service_t object;
  while (!found && (object = IOIteratorNext(iterator)) != 0) {
    IOCFPlugInInterface** plugIn = nullptr;
    SInt32 score = 0;
    kern_return_t kr = IOCreatePlugInInterfaceForService(object, kIOUSBDeviceUserClientTypeID, kIOCFPlugInInterfaceID,
                                                         &plugIn, &score);
    if (kr == kIOReturnSuccess && plugIn) {
      IOUSBDeviceInterface** device = nullptr;
      HRESULT hr = (*plugIn)->QueryInterface(plugIn, CFUUIDGetUUIDBytes(kIOUSBDeviceInterfaceID),
                                             reinterpret_cast<LPVOID*>(&device));
      (*plugIn)->Release(plugIn);
      if (hr == S_OK && device) {
        UInt16 vendor = 0;
        UInt16 product = 0;
        if ((*device)->GetDeviceVendor(device, &vendor) == kIOReturnSuccess &&
            (*device)->GetDeviceProduct(device, &product) == kIOReturnSuccess && vendor == info.vendorID &&
            product == info.productID) {
          found = device;
        } else {
          (*device)->Release(device);
        }
      }
    }
    IOObjectRelease(object);
  }
  return found;
}

IOReturn ConfigureUSBDevice(IOUSBDeviceInterface** device) {
  UInt8 count = 0;
  IOReturn err = (*device)->GetNumberOfConfigurations(device, &count);
  if (err != kIOReturnSuccess) return err;
  if (count == 0) return kIOReturnNotFound;
  IOUSBConfigurationDescriptorPtr config = nullptr;
  err = (*device)->GetConfigurationDescriptorPtr(device, 0, &config);
  if (err != kIOReturnSuccess) return err;
  if (!config) return kIOReturnNotFound;
  return (*device)->SetConfiguration(device, config->bConfigurationValue);
}

// The first interface of the record's class, or null.
IOUSBInterfaceInterface** FindUSBInterface(IOUSBDeviceInterface** device, const USBDeviceInfoRecord& info) {
  IOUSBFindInterfaceRequest request;
  request.bInterfaceClass = kIOUSBFindInterfaceDontCare;
  request.bInterfaceSubClass = kIOUSBFindInterfaceDontCare;
  request.bInterfaceProtocol = kIOUSBFindInterfaceDontCare;
  request.bAlternateSetting = kIOUSBFindInterfaceDontCare;
  io_iterator_t iterator = 0;
  if ((*device)->CreateInterfaceIterator(device, &request, &iterator) != kIOReturnSuccess) return nullptr;
  IOUSBInterfaceInterface** found = nullptr;
  io_service_t object;
  while (!found && (object = IOIteratorNext(iterator)) != 0) {
    IOCFPlugInInterface** plugIn = nullptr;
    SInt32 score = 0;
    kern_return_t kr = IOCreatePlugInInterfaceForService(object, kIOUSBInterfaceUserClientTypeID,
                                                         kIOCFPlugInInterfaceID, &plugIn, &score);
    IOObjectRelease(object);
    if (kr != kIOReturnSuccess || !plugIn) continue;
    IOUSBInterfaceInterface** interface = nullptr;
    HRESULT hr = (*plugIn)->QueryInterface(plugIn, CFUUIDGetUUIDBytes(kIOUSBInterfaceInterfaceID),
                                           reinterpret_cast<LPVOID*>(&interface));
    (*plugIn)->Release(plugIn);
    if (hr != S_OK || !interface) continue;
    UInt8 interfaceClass = 0;
    if ((*interface)->GetInterfaceClass(interface, &interfaceClass) == kIOReturnSuccess &&
        interfaceClass == info.interfaceClass) {
      found = interface;
    } else {
      (*interface)->Release(interface);
    }
  }
  IOObjectRelease(iterator);
  return found;
}

// The first bulk or interrupt pipe of each direction; the result is that of
// the last property query made (0 when none was needed).
IOReturn FindUSBPipes(IOUSBInterfaceInterface** interface, SInt32& inPipe, SInt32& outPipe) {
  UInt8 count = 0;
  IOReturn err = (*interface)->GetNumEndpoints(interface, &count);
  if (err != kIOReturnSuccess) return err;
  SInt32 foundIn = -1;
  SInt32 foundOut = -1;
  for (int pipe = 1; pipe <= count && (foundIn == -1 || foundOut == -1); ++pipe) {
    UInt8 direction = 0;
    UInt8 number = 0;
    UInt8 transferType = 0;
    UInt16 maxPacketSize = 0;
    UInt8 interval = 0;
    err =
        (*interface)
            ->GetPipeProperties(interface, UInt8(pipe), &direction, &number, &transferType, &maxPacketSize, &interval);
    if (err != kIOReturnSuccess) continue;
    if (transferType != kUSBBulk && transferType != kUSBInterrupt) continue;
    if (direction == kUSBIn && foundIn == -1) foundIn = pipe;
    if (direction == kUSBOut && foundOut == -1) foundOut = pipe;
  }
  inPipe = foundIn;
  outPipe = foundOut;
  return err;
}

}  // namespace

void WriteCompletion(void* refcon, IOReturn result, void* arg0) {
  (void)arg0;
  auto* connection = static_cast<CUSBMacOSX*>(refcon);
  if (!connection) return;
  connection->writePending = false;
  connection->lastWriteStatus = result;
}

CUSBMacOSX::CUSBMacOSX(const USBDeviceInfoRecord& info)
    : writePending(false),
      lastWriteStatus(0),
      usbDevice(nullptr),
      usbInterface(nullptr),
      inPipeRef(-1),
      outPipeRef(-1),
      runLoopSource(nullptr) {
  deviceInfo.interfaceClass = info.interfaceClass;
  deviceInfo.vendorID = info.vendorID;
  deviceInfo.productID = info.productID;
  deviceInfo.deviceName[0] = '\0';
}

CUSBMacOSX::~CUSBMacOSX() { CloseUSBComm(); }

IOReturn CUSBMacOSX::OpenUSBComm() {
  IOReturn result = kIOReturnNotOpen;
  mach_port_t masterPort = 0;
  if (IOMasterPort(MACH_PORT_NULL, &masterPort) != kIOReturnSuccess) return kIOReturnNotOpen;

  io_iterator_t iterator = 0;
  CFMutableDictionaryRef matching = IOServiceMatching("IOUSBDevice");
  if (matching) {
    bool keysAdded = true;
    SInt16 vendor = SInt16(deviceInfo.vendorID);
    CFNumberRef number = CFNumberCreate(kCFAllocatorDefault, kCFNumberSInt16Type, &vendor);
    if (number) {
      CFDictionaryAddValue(matching, CFSTR("idVendor"), number);
      CFRelease(number);
      SInt16 product = SInt16(deviceInfo.productID);
      number = CFNumberCreate(kCFAllocatorDefault, kCFNumberSInt16Type, &product);
      if (number) {
        CFDictionaryAddValue(matching, CFSTR("idProduct"), number);
        CFRelease(number);
      } else {
        keysAdded = false;
      }
    } else {
      keysAdded = false;
    }
    if (!keysAdded) {
      CFRelease(matching);
    } else if (IOServiceGetMatchingServices(masterPort, matching, &iterator) == kIOReturnSuccess) {
      usbDevice = FindUSBDevice(iterator, deviceInfo);
    }
  }

  if (usbDevice) {
    IOReturn err = kIOReturnExclusiveAccess;
    for (int attempt = 0; attempt < kOpenAttempts; ++attempt) {
      err = (*usbDevice)->USBDeviceOpen(usbDevice);
      if (err != kIOReturnExclusiveAccess) break;
      gUSBOpenRetrySleep(1);
    }
    if (err != kIOReturnSuccess) {
      (*usbDevice)->Release(usbDevice);
      usbDevice = nullptr;
    }
  }

  if (usbDevice) {
    bool found = false;
    if (ConfigureUSBDevice(usbDevice) == kIOReturnSuccess) {
      usbInterface = FindUSBInterface(usbDevice, deviceInfo);
      found = usbInterface != nullptr;
    }
    if (found && (*usbInterface)->USBInterfaceOpen(usbInterface) != kIOReturnSuccess) {
      (*usbInterface)->Release(usbInterface);
      usbInterface = nullptr;
      found = false;
    }
    if (found) {
      IOReturn err = FindUSBPipes(usbInterface, inPipeRef, outPipeRef);
      if (err == kIOReturnSuccess) {
        err = (*usbInterface)->CreateInterfaceAsyncEventSource(usbInterface, &runLoopSource);
        if (err == kIOReturnSuccess && !runLoopSource) err = kIOReturnNoResources;
      }
      if (err != kIOReturnSuccess) {
        runLoopSource = nullptr;
        (*usbInterface)->USBInterfaceClose(usbInterface);
        (*usbInterface)->Release(usbInterface);
        usbInterface = nullptr;
        found = false;
      }
    }
    if (found) {
      CFRunLoopAddSource(CFRunLoopGetCurrent(), runLoopSource, kCFRunLoopDefaultMode);
      result = kIOReturnSuccess;
    } else {
      (*usbDevice)->USBDeviceClose(usbDevice);
      (*usbDevice)->Release(usbDevice);
      usbDevice = nullptr;
    }
  }

  if (iterator) IOObjectRelease(iterator);
  mach_port_deallocate(mach_task_self(), masterPort);
  return result;
}

IOReturn CUSBMacOSX::CloseUSBComm() {
  if (!usbDevice) return kIOReturnNotOpen;
  IOReturn result = kIOReturnError;
  if (usbInterface) {
    if (runLoopSource) {
      CFRunLoopRemoveSource(CFRunLoopGetCurrent(), runLoopSource, kCFRunLoopDefaultMode);
      runLoopSource = nullptr;
    }
    result = (*usbInterface)->USBInterfaceClose(usbInterface);
    (*usbInterface)->Release(usbInterface);
    usbInterface = nullptr;
    inPipeRef = -1;
    outPipeRef = -1;
  }
  IOReturn err = (*usbDevice)->USBDeviceClose(usbDevice);
  if (result == kIOReturnSuccess && err != kIOReturnSuccess) result = err;
  (*usbDevice)->Release(usbDevice);
  usbDevice = nullptr;
  return result;
}

SInt32 CUSBMacOSX::WriteBytes(const void* data, UInt32* count) {
  if (!data || !count) return paramErr;
  if (!usbDevice || !usbInterface) return kIOReturnNotOpen;
  if (outPipeRef == -1) return kIOReturnNotWritable;
  if (writePending) {
    *count = 0;
    return kIOReturnBusy;
  }
  if (lastWriteStatus != kIOReturnSuccess) {
    *count = 0;
    IOReturn status = lastWriteStatus;
    lastWriteStatus = kIOReturnSuccess;
    return status;
  }
  writePending = true;
  IOReturn err =
      (*usbInterface)
          ->WritePipeAsync(usbInterface, UInt8(outPipeRef), const_cast<void*>(data), *count, &WriteCompletion, this);
  if (err != kIOReturnSuccess) writePending = false;
  return err;
}
