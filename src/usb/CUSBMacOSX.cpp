// SPDX-License-Identifier: GPL-3.0-or-later
#include "CUSBMacOSX.h"
#include "USBTesting.h"

#include "Events.h"

#include <time.h>

#include <cerrno>
#include <cstring>

namespace {

constexpr int kOpenAttempts = kUSBOpenAttempts;
constexpr UInt32 kOpenRetryTicks = 60;  // one second between attempts
constexpr long kNanosecondsPerTick = 1'000'000'000L / 60;

// The wait of a program that has no windows to keep drawing.
void WaitTicks(UInt32 numTicks, UInt32* finalTicks) {
  // Whole seconds and the remainder are split because nanosleep wants less than a second of
  // nanoseconds: 90 ticks become 1 s and 30 * 16,666,666 = 499,999,980 ns, and the largest
  // remainder, 59, stays below one second.
  timespec left{time_t(numTicks / 60), long(numTicks % 60) * kNanosecondsPerTick};
  // On a signal nanosleep stores the unslept time in `left`, so the loop sleeps only the rest. Any
  // other error ends the wait.
  while (nanosleep(&left, &left) != 0 && errno == EINTR) {
  }
  if (finalTicks) *finalTicks = TickCount();
}

// True when the record names no location or the device is at the one it names.
bool AtLocation(IOUSBDeviceInterface** device, UInt32 locationID) {
  if (locationID == 0) return true;
  UInt32 location = 0;
  // A device that cannot report its location counts as being elsewhere, so a record with a
  // location never matches it.
  return (*device)->GetLocationID(device, &location) == kIOReturnSuccess && location == locationID;
}

// The first registry object whose device reads back the record's vendor and
// product, and its location when the record names one; null when there is
// none.
IOUSBDeviceInterface** FindUSBDevice(io_iterator_t iterator, const USBDeviceInfoRecord& info) {
  IOUSBDeviceInterface** found = nullptr;
  io_service_t object;
  // `found` is tested before the iterator advances; the other way round, an object fetched after
  // the match would never be released.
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
        // The ids are read from the device itself, and a failed read rejects it just as a wrong id
        // does.
        if ((*device)->GetDeviceVendor(device, &vendor) == kIOReturnSuccess &&
            (*device)->GetDeviceProduct(device, &product) == kIOReturnSuccess && vendor == info.vendorID &&
            product == info.productID && AtLocation(device, info.locationID)) {
          // The match keeps the reference QueryInterface gave, and the caller must release it;
          // devices that do not match are released here.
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

// Adds a number under `key` to the matching dictionary; false when no number
// could be made.
bool AddMatchingNumber(CFMutableDictionaryRef matching, CFStringRef key, CFNumberType type, const void* value) {
  // The dictionary retains the number it is given, so the reference made here is released once it
  // has been added.
  CFNumberRef number = CFNumberCreate(kCFAllocatorDefault, type, value);
  if (!number) return false;
  CFDictionaryAddValue(matching, key, number);
  CFRelease(number);
  return true;
}

// Selects the first configuration the device lists. SetConfiguration takes the value stored in the
// descriptor, not the index: the configuration at index 0 may well carry the value 1.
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
  // The request lets every interface through; the class is compared in the loop below, on the
  // opened plug-in.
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
    // Released before the checks, so that neither `continue` below leaves the object behind.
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
  // Pipe 0 is the control pipe and is not in the count, so the numbers run from 1 to `count`
  // inclusive. With bulk in at 1 and bulk out at 2, a third pipe is not queried.
  for (int pipe = 1; pipe <= count && (foundIn == -1 || foundOut == -1); ++pipe) {
    UInt8 direction = 0;
    UInt8 number = 0;
    UInt8 transferType = 0;
    UInt16 maxPacketSize = 0;
    UInt8 interval = 0;
    err =
        (*interface)
            ->GetPipeProperties(interface, UInt8(pipe), &direction, &number, &transferType, &maxPacketSize, &interval);
    // A pipe that cannot be queried is passed over, and `err` is overwritten by the next query, if
    // there is one.
    if (err != kIOReturnSuccess) continue;
    if (transferType != kUSBBulk && transferType != kUSBInterrupt) continue;
    if (direction == kUSBIn && foundIn == -1) foundIn = pipe;
    if (direction == kUSBOut && foundOut == -1) foundOut = pipe;
  }
  // A direction without a pipe is stored as -1. That alone does not fail the open; WriteBytes
  // later answers kIOReturnNotWritable when the outgoing pipe is missing.
  inPipe = foundIn;
  outPipe = foundOut;
  return err;
}

}  // namespace

const USBOpenBehaviour kPlainUSBOpen = {&WaitTicks, nullptr};

namespace {

usb_testing::RetryWaitSpy sRetryWaitSpy = nullptr;

}  // namespace

void usb_testing::SetRetryWaitSpy(RetryWaitSpy spy) { sRetryWaitSpy = spy; }

// `refcon` is the connection that WriteBytes passed as `this`, so the object has to outlive its
// pending write.
void WriteCompletion(void* refcon, IOReturn result, void* arg0) {
  (void)arg0;
  auto* connection = static_cast<CUSBMacOSX*>(refcon);
  if (!connection) return;
  // Cleared before the hook runs; otherwise a WriteBytes made from the hook would be refused as
  // busy.
  connection->writePending = false;
  connection->lastWriteStatus = result;
  // The hook comes last: the status is already stored for it, and nothing of the connection is
  // used after it returns.
  if (connection->afterWriteCompletion) connection->afterWriteCompletion(connection->afterWriteRefCon);
}

CUSBMacOSX::CUSBMacOSX(const USBDeviceInfoRecord& info, const USBOpenBehaviour* open)
    : writePending(false),
      afterWriteCompletion(nullptr),
      afterWriteRefCon(nullptr),
      lastWriteStatus(0),
      usbDevice(nullptr),
      usbInterface(nullptr),
      inPipeRef(-1),
      outPipeRef(-1),
      runLoopSource(nullptr),
      openFailure(kIOReturnSuccess),
      openBehaviour(open != nullptr ? *open : kPlainUSBOpen) {
  if (openBehaviour.retryDelay == nullptr) openBehaviour.retryDelay = kPlainUSBOpen.retryDelay;
  deviceInfo.interfaceClass = info.interfaceClass;
  deviceInfo.vendorID = info.vendorID;
  deviceInfo.productID = info.productID;
  deviceInfo.deviceName[0] = '\0';
  deviceInfo.locationID = info.locationID;
}

CUSBMacOSX::~CUSBMacOSX() { CloseUSBComm(); }

IOReturn CUSBMacOSX::OpenUSBComm() {
  IOReturn result = kIOReturnNotOpen;
  // The code of the first step that failed, kept for OpenFailureCause.
  IOReturn cause = kIOReturnSuccess;
  auto note = [&cause](IOReturn err) {
    if (cause == kIOReturnSuccess) cause = err;
  };
  openFailure = kIOReturnNotOpen;
  mach_port_t masterPort = 0;
  const kern_return_t master = IOMasterPort(MACH_PORT_NULL, &masterPort);
  if (master != kIOReturnSuccess) {
    openFailure = master;
    return kIOReturnNotOpen;
  }

  io_iterator_t iterator = 0;
  CFMutableDictionaryRef matching = IOServiceMatching("IOUSBDevice");
  if (!matching) note(kIOReturnNoMemory);
  if (matching) {
    const SInt16 vendor = SInt16(deviceInfo.vendorID);
    const SInt16 product = SInt16(deviceInfo.productID);
    const SInt32 location = SInt32(deviceInfo.locationID);
    bool keysAdded = AddMatchingNumber(matching, CFSTR("idVendor"), kCFNumberSInt16Type, &vendor) &&
                     AddMatchingNumber(matching, CFSTR("idProduct"), kCFNumberSInt16Type, &product);
    // The chosen device, not just one of its model.
    if (keysAdded && location != 0)
      keysAdded = AddMatchingNumber(matching, CFSTR("locationID"), kCFNumberSInt32Type, &location);
    if (!keysAdded) {
      CFRelease(matching);
      note(kIOReturnNoMemory);
    } else {
      const kern_return_t searched = IOServiceGetMatchingServices(masterPort, matching, &iterator);
      if (searched == kIOReturnSuccess) {
        usbDevice = FindUSBDevice(iterator, deviceInfo);
        // Unplugged since it was listed (or never there): no other device
        // stands in for it.
        if (!usbDevice) note(kIOReturnNoDevice);
      } else {
        note(searched);
      }
    }
  }

  if (usbDevice) {
    IOReturn err = kIOReturnExclusiveAccess;
    for (int attempt = 0; attempt < kOpenAttempts; ++attempt) {
      err = (*usbDevice)->USBDeviceOpen(usbDevice);
      if (err != kIOReturnExclusiveAccess) break;
      // The window program waits with its windows drawn and its Cancel
      // button live; a cancel during the wait ends the attempts.
      if (sRetryWaitSpy != nullptr)
        sRetryWaitSpy(openBehaviour.retryDelay, kOpenRetryTicks, nullptr);
      else
        openBehaviour.retryDelay(kOpenRetryTicks, nullptr);
      if (openBehaviour.cancelled != nullptr && openBehaviour.cancelled()) {
        err = kIOReturnAborted;
        break;
      }
    }
    if (err != kIOReturnSuccess) {
      note(err);
      (*usbDevice)->Release(usbDevice);
      usbDevice = nullptr;
    }
  }

  if (usbDevice) {
    bool found = false;
    const IOReturn configured = ConfigureUSBDevice(usbDevice);
    if (configured == kIOReturnSuccess) {
      usbInterface = FindUSBInterface(usbDevice, deviceInfo);
      found = usbInterface != nullptr;
    } else {
      note(configured);
    }
    if (found) {
      const IOReturn opened = (*usbInterface)->USBInterfaceOpen(usbInterface);
      if (opened != kIOReturnSuccess) {
        note(opened);
        (*usbInterface)->Release(usbInterface);
        usbInterface = nullptr;
        found = false;
      }
    }
    if (found) {
      IOReturn err = FindUSBPipes(usbInterface, inPipeRef, outPipeRef);
      if (err == kIOReturnSuccess) {
        err = (*usbInterface)->CreateInterfaceAsyncEventSource(usbInterface, &runLoopSource);
        if (err == kIOReturnSuccess && !runLoopSource) err = kIOReturnNoResources;
      }
      if (err != kIOReturnSuccess) {
        note(err);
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
  // A step that failed without a code of its own (no interface of the
  // record's class) leaves the open's own answer.
  openFailure = result == kIOReturnSuccess ? kIOReturnSuccess : (cause != kIOReturnSuccess ? cause : kIOReturnNotOpen);
  return result;
}

IOReturn CUSBMacOSX::CloseUSBComm() {
  if (!usbDevice) return kIOReturnNotOpen;
  // Survives only when there is no interface to close; the device's close result does not replace
  // it then.
  IOReturn result = kIOReturnError;
  if (usbInterface) {
    if (runLoopSource) {
      // The source goes before the interface it belongs to is closed and released.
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
  // An error from closing the interface wins over one from closing the device.
  if (result == kIOReturnSuccess && err != kIOReturnSuccess) result = err;
  (*usbDevice)->Release(usbDevice);
  usbDevice = nullptr;
  return result;
}

// The buffer is passed on without a copy, so it must stay valid and unchanged until the completion
// has run.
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
    // The stored error is handed back once and this call writes nothing; the caller has to call
    // again to send its data.
    lastWriteStatus = kIOReturnSuccess;
    return status;
  }
  // Set before the write starts, so that it cannot overwrite what a prompt completion has cleared.
  writePending = true;
  IOReturn err =
      (*usbInterface)
          ->WritePipeAsync(usbInterface, UInt8(outPipeRef), const_cast<void*>(data), *count, &WriteCompletion, this);
  // A write that did not start gets no completion, so the flag is undone here; left set, it would
  // make later calls report busy.
  if (err != kIOReturnSuccess) writePending = false;
  return err;
}
