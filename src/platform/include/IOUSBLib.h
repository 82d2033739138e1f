// SPDX-License-Identifier: GPL-3.0-or-later
// The USB user-client interfaces: a device and one of its interfaces, each a
// function table reached through a plug-in (IOCFPlugIn.h).
//
// On Linux these stand on libusb-1.0. The device is matched to the registry
// entry by bus number and address. Claiming shows whether another program
// holds the device; see USBDeviceOpen.
#pragma once

#include "CoreFoundation.h"
#include "IOCFPlugIn.h"
#include "IOKitLib.h"
#include "IOReturn.h"
#include "USB.h"

// Completion of an asynchronous call: the reference value given with the
// call, the call's status, and the number of bytes transferred (as a pointer-
// sized integer).
using IOAsyncCallback1 = void (*)(void* refcon, IOReturn result, void* arg0);

// User-client types and interface ids (our own UUID values).
CFUUIDRef PlotfeedUSBDeviceUserClientTypeID();
CFUUIDRef PlotfeedUSBInterfaceUserClientTypeID();
CFUUIDRef PlotfeedUSBDeviceInterfaceID();
CFUUIDRef PlotfeedUSBInterfaceInterfaceID();
#define kIOUSBDeviceUserClientTypeID PlotfeedUSBDeviceUserClientTypeID()
#define kIOUSBInterfaceUserClientTypeID PlotfeedUSBInterfaceUserClientTypeID()
#define kIOUSBDeviceInterfaceID PlotfeedUSBDeviceInterfaceID()
#define kIOUSBInterfaceInterfaceID PlotfeedUSBInterfaceInterfaceID()

struct IOUSBDeviceInterface {
  IUNKNOWN_C_GUTS;
  // Ids from the device descriptor; the device need not be open.
  IOReturn (*GetDeviceVendor)(void* self, UInt16* devVendor);
  IOReturn (*GetDeviceProduct)(void* self, UInt16* devProduct);
  // Where the device is attached: the bus number in bits 24-31, then one
  // nibble per port from the root hub down (bits 20-23 the root hub's port).
  // A device whose path does not fit (a port above 15, more than six levels)
  // gets the bus and its address instead (bits 0-7), which never equals a
  // path. The device need not be open.
  IOReturn (*GetLocationID)(void* self, UInt32* locationID);
  // Opens the device for this client and claims every interface of the active
  // configuration (a kernel driver is detached while it is claimed).
  // kIOReturnExclusiveAccess when another program holds an interface;
  // kIOReturnNotPrivileged without permission; kIOReturnNoDevice when gone.
  IOReturn (*USBDeviceOpen)(void* self);
  // Cancels and reaps writes still in flight, gives the interfaces back (and
  // their kernel drivers) and closes. kIOReturnNotOpen when not open.
  IOReturn (*USBDeviceClose)(void* self);
  IOReturn (*GetNumberOfConfigurations)(void* self, UInt8* numConfig);
  // The descriptor stays valid while this interface reference lives.
  IOReturn (*GetConfigurationDescriptorPtr)(void* self, UInt8 configIndex, IOUSBConfigurationDescriptorPtr* desc);
  // Needs the device open; sends nothing when `configNum` is already active.
  IOReturn (*SetConfiguration)(void* self, UInt8 configNum);
  // An iterator over the interfaces of the active configuration that match `req`.
  IOReturn (*CreateInterfaceIterator)(void* self, IOUSBFindInterfaceRequest* req, io_iterator_t* iter);
};

struct IOUSBInterfaceInterface {
  IUNKNOWN_C_GUTS;
  IOReturn (*GetInterfaceClass)(void* self, UInt8* intfClass);
  // Needs the device open (it holds the claim).
  IOReturn (*USBInterfaceOpen)(void* self);
  // Cancels writes in flight and waits until libusb has given them back; their
  // completions are not delivered. kIOReturnNotOpen when not open.
  IOReturn (*USBInterfaceClose)(void* self);
  IOReturn (*GetNumEndpoints)(void* self, UInt8* intfNumEndpoints);
  // Pipe references are 1-based endpoint indices of the interface.
  IOReturn (*GetPipeProperties)(void* self, UInt8 pipeRef, UInt8* direction, UInt8* number, UInt8* transferType,
                                UInt16* maxPacketSize, UInt8* interval);
  // The interface's event source (owned by the interface: not released by the
  // caller). Completions run only while a run loop that holds it runs.
  IOReturn (*CreateInterfaceAsyncEventSource)(void* self, CFRunLoopSourceRef* source);
  // Starts one bulk or interrupt OUT transfer (by the endpoint's type) with no
  // time-out. `buf` must stay valid until the completion has run.
  IOReturn (*WritePipeAsync)(void* self, UInt8 pipeRef, void* buf, UInt32 size, IOAsyncCallback1 callback,
                             void* refcon);
};
