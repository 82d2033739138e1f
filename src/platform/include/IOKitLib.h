// SPDX-License-Identifier: GPL-3.0-or-later
// The I/O registry: matching dictionaries, iterators over services, and the
// properties and names of registry objects. On Linux the registry is read
// from udev (sysfs); see iokit/registry.h.
#pragma once

#include "CoreFoundation.h"
#include "IOReturn.h"

using mach_port_t = UInt32;
using io_object_t = mach_port_t;
using io_iterator_t = io_object_t;
using io_service_t = io_object_t;
using io_registry_entry_t = io_object_t;
using IOOptionBits = UInt32;
using io_name_t = char[128];

inline constexpr mach_port_t MACH_PORT_NULL = 0;
inline constexpr mach_port_t kIOMasterPortDefault = MACH_PORT_NULL;

kern_return_t IOMasterPort(mach_port_t bootstrapPort, mach_port_t* masterPort);
mach_port_t mach_task_self();
kern_return_t mach_port_deallocate(mach_port_t task, mach_port_t name);

// A matching dictionary for services of the registry class `name`
// ("IOSerialBSDClient", "IOUSBDevice"); more keys narrow the match.
CFMutableDictionaryRef IOServiceMatching(const char* name);
// Takes over `matching` (one reference is consumed, whatever the result) and
// gives an iterator over the matching services, in registry order.
kern_return_t IOServiceGetMatchingServices(mach_port_t masterPort, CFDictionaryRef matching, io_iterator_t* existing);
// The next object (the caller releases it), or 0 after the last.
io_object_t IOIteratorNext(io_iterator_t iterator);
kern_return_t IOObjectRelease(io_object_t object);
// A new reference to the property `key`, or null when the object has none.
CFTypeRef IORegistryEntryCreateCFProperty(io_registry_entry_t entry, CFStringRef key, CFAllocatorRef allocator,
                                          IOOptionBits options);
// The object's registry name, NUL-terminated; an error when it has none.
kern_return_t IORegistryEntryGetName(io_registry_entry_t entry, io_name_t name);

// This platform's own: a run-loop source that calls `callback` after a serial
// port or a USB device came or went (a udev event for a tty or a usb_device),
// once for all the events waiting when the run loop serves it. The callback
// runs wherever the run loop is served (nested loops too), so it should only
// take note. Null when udev cannot be watched. The caller adds it to its run
// loop, and removes and releases it when done.
using IODeviceChangeCallback = void (*)(void* refCon);
CFRunLoopSourceRef IOCreateDeviceChangeSource(IODeviceChangeCallback callback, void* refCon);
