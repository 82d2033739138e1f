// SPDX-License-Identifier: GPL-3.0-or-later
// Plug-ins: the bridge from a registry object to a typed interface.
//
// IOCreatePlugInInterfaceForService gives an IOCFPlugInInterface reference
// for a service and a user-client type; QueryInterface on it, given the bytes
// of an interface UUID, gives a typed interface reference. A reference is a
// pointer to a pointer to a function table whose methods take the reference
// first. Every reference obtained is given back once with Release.
#pragma once

#include "CoreFoundation.h"
#include "IOKitLib.h"

using HRESULT = SInt32;
using ULONG = UInt32;
using LPVOID = void*;
using REFIID = CFUUIDBytes;

inline constexpr HRESULT S_OK = 0;
inline constexpr HRESULT E_NOINTERFACE = HRESULT(0x80000004);
inline constexpr HRESULT E_POINTER = HRESULT(0x80000005);

// The three methods every interface table starts with.
#define IUNKNOWN_C_GUTS                                                  \
  void* _reserved;                                                       \
  HRESULT (*QueryInterface)(void* thisPointer, REFIID iid, LPVOID* ppv); \
  ULONG (*AddRef)(void* thisPointer);                                    \
  ULONG (*Release)(void* thisPointer)

struct IOCFPlugInInterface {
  IUNKNOWN_C_GUTS;
};

// kIOCFPlugInInterfaceID
CFUUIDRef PlotfeedCFPlugInInterfaceID();
#define kIOCFPlugInInterfaceID PlotfeedCFPlugInInterfaceID()

// A plug-in for `service` of the user-client type `pluginType`. Only the
// USB device and interface types are known; any other pair answers
// kIOReturnUnsupported. On failure *theInterface is null.
kern_return_t IOCreatePlugInInterfaceForService(io_service_t service, CFUUIDRef pluginType, CFUUIDRef interfaceType,
                                                IOCFPlugInInterface*** theInterface, SInt32* theScore);
