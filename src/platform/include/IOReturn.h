// SPDX-License-Identifier: GPL-3.0-or-later
// IOReturn codes of the common family: 0xE0000000 plus a sub-code.
#pragma once

#include "MacTypes.h"

using IOReturn = SInt32;
using kern_return_t = int;

// The base has its low 28 bits clear, so the OR acts as an addition for the small sub-codes used
// here. The top bit is set, so each result is negative once converted to the signed type: 0x2C5
// gives 0xE00002C5, which is -536870203. Keep these codes in 32 bits: cut down to a 16-bit OSErr,
// that one would become 0x02C5, or +709, and a test for a negative result would miss it.
constexpr IOReturn iokit_common_err(UInt32 sub) { return IOReturn(0xE0000000u | sub); }

// Written as a plain 0 because the helper cannot produce it: a sub-code of 0 would give
// 0xE0000000, a negative value.
inline constexpr IOReturn kIOReturnSuccess = 0;
// Stands apart from the block of sub-codes that starts at 0x2BC.
inline constexpr IOReturn kIOReturnInvalid = iokit_common_err(0x001);
inline constexpr IOReturn kIOReturnError = iokit_common_err(0x2BC);
inline constexpr IOReturn kIOReturnNoMemory = iokit_common_err(0x2BD);
inline constexpr IOReturn kIOReturnNoResources = iokit_common_err(0x2BE);
inline constexpr IOReturn kIOReturnIPCError = iokit_common_err(0x2BF);
inline constexpr IOReturn kIOReturnNoDevice = iokit_common_err(0x2C0);
// A different value from kIOReturnNotPermitted (0x2E2) further down, so a test for one does not
// catch the other.
inline constexpr IOReturn kIOReturnNotPrivileged = iokit_common_err(0x2C1);
inline constexpr IOReturn kIOReturnBadArgument = iokit_common_err(0x2C2);
inline constexpr IOReturn kIOReturnLockedRead = iokit_common_err(0x2C3);
inline constexpr IOReturn kIOReturnLockedWrite = iokit_common_err(0x2C4);
// USBDeviceOpen keeps this apart from kIOReturnNotPrivileged, so a caller can tell a device in use
// from one it has no permission for.
inline constexpr IOReturn kIOReturnExclusiveAccess = iokit_common_err(0x2C5);
inline constexpr IOReturn kIOReturnBadMessageID = iokit_common_err(0x2C6);
inline constexpr IOReturn kIOReturnUnsupported = iokit_common_err(0x2C7);
inline constexpr IOReturn kIOReturnVMError = iokit_common_err(0x2C8);
inline constexpr IOReturn kIOReturnInternalError = iokit_common_err(0x2C9);
inline constexpr IOReturn kIOReturnIOError = iokit_common_err(0x2CA);
// The sub-codes skip 0x2CB here. Each value is spelled out instead of counted up, so a gap or an
// inserted line never shifts the codes after it.
inline constexpr IOReturn kIOReturnCannotLock = iokit_common_err(0x2CC);
inline constexpr IOReturn kIOReturnNotOpen = iokit_common_err(0x2CD);
inline constexpr IOReturn kIOReturnNotReadable = iokit_common_err(0x2CE);
inline constexpr IOReturn kIOReturnNotWritable = iokit_common_err(0x2CF);
inline constexpr IOReturn kIOReturnNotAligned = iokit_common_err(0x2D0);
inline constexpr IOReturn kIOReturnBadMedia = iokit_common_err(0x2D1);
inline constexpr IOReturn kIOReturnStillOpen = iokit_common_err(0x2D2);
inline constexpr IOReturn kIOReturnRLDError = iokit_common_err(0x2D3);
inline constexpr IOReturn kIOReturnDMAError = iokit_common_err(0x2D4);
inline constexpr IOReturn kIOReturnBusy = iokit_common_err(0x2D5);
inline constexpr IOReturn kIOReturnTimeout = iokit_common_err(0x2D6);
inline constexpr IOReturn kIOReturnOffline = iokit_common_err(0x2D7);
inline constexpr IOReturn kIOReturnNotReady = iokit_common_err(0x2D8);
inline constexpr IOReturn kIOReturnNotAttached = iokit_common_err(0x2D9);
inline constexpr IOReturn kIOReturnNoChannels = iokit_common_err(0x2DA);
inline constexpr IOReturn kIOReturnNoSpace = iokit_common_err(0x2DB);
// A second gap: 0x2DC has no name in this list.
inline constexpr IOReturn kIOReturnPortExists = iokit_common_err(0x2DD);
inline constexpr IOReturn kIOReturnCannotWire = iokit_common_err(0x2DE);
inline constexpr IOReturn kIOReturnNoInterrupt = iokit_common_err(0x2DF);
inline constexpr IOReturn kIOReturnNoFrames = iokit_common_err(0x2E0);
inline constexpr IOReturn kIOReturnMessageTooLarge = iokit_common_err(0x2E1);
inline constexpr IOReturn kIOReturnNotPermitted = iokit_common_err(0x2E2);
inline constexpr IOReturn kIOReturnNoPower = iokit_common_err(0x2E3);
inline constexpr IOReturn kIOReturnNoMedia = iokit_common_err(0x2E4);
inline constexpr IOReturn kIOReturnUnformattedMedia = iokit_common_err(0x2E5);
inline constexpr IOReturn kIOReturnUnsupportedMode = iokit_common_err(0x2E6);
inline constexpr IOReturn kIOReturnUnderrun = iokit_common_err(0x2E7);
inline constexpr IOReturn kIOReturnOverrun = iokit_common_err(0x2E8);
inline constexpr IOReturn kIOReturnDeviceError = iokit_common_err(0x2E9);
inline constexpr IOReturn kIOReturnNoCompletion = iokit_common_err(0x2EA);
inline constexpr IOReturn kIOReturnAborted = iokit_common_err(0x2EB);
inline constexpr IOReturn kIOReturnNoBandwidth = iokit_common_err(0x2EC);
inline constexpr IOReturn kIOReturnNotResponding = iokit_common_err(0x2ED);
inline constexpr IOReturn kIOReturnIsoTooOld = iokit_common_err(0x2EE);
inline constexpr IOReturn kIOReturnIsoTooNew = iokit_common_err(0x2EF);
// The highest sub-code here; the result is 0xE00002F0, or -536870160.
inline constexpr IOReturn kIOReturnNotFound = iokit_common_err(0x2F0);
