// SPDX-License-Identifier: GPL-3.0-or-later
#include "GetErrorMsg.h"

#include "LocalizedText.h"

#include <cstring>

namespace {

// Turns a status code into English by searching a fixed table from the top. GetErrorMsg starts
// from a default text, replaces it when a row has the same code, and copies the result into the
// caller's buffer.
struct ErrorText {
  IOReturn code;
  const char* text;
};

const ErrorText kErrorTexts[] = {
    {kIOReturnSuccess, LocalizableText("IOStatus", "OK")},
    {kIOReturnInvalid, LocalizableText("IOStatus", "should never be seen")},
    {kIOReturnError, LocalizableText("IOStatus", "general error")},
    {kIOReturnNoMemory, LocalizableText("IOStatus", "can't allocate memory")},
    {kIOReturnNoResources, LocalizableText("IOStatus", "resource shortage")},
    {kIOReturnIPCError, LocalizableText("IOStatus", "error during IPC")},
    {kIOReturnNoDevice, LocalizableText("IOStatus", "no such device")},
    {kIOReturnNotPrivileged, LocalizableText("IOStatus", "privilege violation")},
    {kIOReturnBadArgument, LocalizableText("IOStatus", "invalid argument")},
    {kIOReturnLockedRead, LocalizableText("IOStatus", "device read locked")},
    {kIOReturnLockedWrite, LocalizableText("IOStatus", "device write locked")},
    {kIOReturnExclusiveAccess, LocalizableText("IOStatus", "exclusive access and device already open")},
    {kIOReturnBadMessageID, LocalizableText("IOStatus", "sent-received messages had different msg_id")},
    {kIOReturnUnsupported, LocalizableText("IOStatus", "unsupported function")},
    {kIOReturnVMError, LocalizableText("IOStatus", "misc. VM failure")},
    {kIOReturnInternalError, LocalizableText("IOStatus", "internal error")},
    {kIOReturnIOError, LocalizableText("IOStatus", "General I-O error")},
    {kIOReturnCannotLock, LocalizableText("IOStatus", "can't acquire lock")},
    {kIOReturnNotOpen, LocalizableText("IOStatus", "device not open")},
    {kIOReturnNotReadable, LocalizableText("IOStatus", "read not supported")},
    {kIOReturnNotWritable, LocalizableText("IOStatus", "write not supported")},
    {kIOReturnNotAligned, LocalizableText("IOStatus", "alignment error")},
    {kIOReturnBadMedia, LocalizableText("IOStatus", "Media Error")},
    {kIOReturnStillOpen, LocalizableText("IOStatus", "device still open")},
    {kIOReturnRLDError, LocalizableText("IOStatus", "rld failure")},
    {kIOReturnDMAError, LocalizableText("IOStatus", "DMA failure")},
    {kIOReturnBusy, LocalizableText("IOStatus", "Device Busy")},
    {kIOReturnTimeout, LocalizableText("IOStatus", "I-O Timeout")},
    {kIOReturnOffline, LocalizableText("IOStatus", "device offline")},
    {kIOReturnNotReady, LocalizableText("IOStatus", "not ready")},
    {kIOReturnNotAttached, LocalizableText("IOStatus", "device not attached")},
    {kIOReturnNoChannels, LocalizableText("IOStatus", "no DMA channels left")},
    {kIOReturnNoSpace, LocalizableText("IOStatus", "no space for data")},
    {kIOReturnPortExists, LocalizableText("IOStatus", "port already exists")},
    {kIOReturnCannotWire, LocalizableText("IOStatus", "can't wire down physical memory")},
    {kIOReturnNoInterrupt, LocalizableText("IOStatus", "no interrupt attached")},
    {kIOReturnNoFrames, LocalizableText("IOStatus", "no DMA frames enqueued")},
    {kIOReturnMessageTooLarge, LocalizableText("IOStatus", "oversized msg received on interrupt port")},
    {kIOReturnNotPermitted, LocalizableText("IOStatus", "not permitted")},
    {kIOReturnNoPower, LocalizableText("IOStatus", "no power to device")},
    {kIOReturnNoMedia, LocalizableText("IOStatus", "media not present")},
    {kIOReturnUnformattedMedia, LocalizableText("IOStatus", "media not formatted")},
    {kIOReturnUnsupportedMode, LocalizableText("IOStatus", "no such mode")},
    {kIOReturnUnderrun, LocalizableText("IOStatus", "data underrun")},
    {kIOReturnOverrun, LocalizableText("IOStatus", "data overrun")},
    {kIOReturnDeviceError, LocalizableText("IOStatus", "the device is not working properly!")},
    {kIOReturnNoCompletion, LocalizableText("IOStatus", "a completion routine is required")},
    {kIOReturnAborted, LocalizableText("IOStatus", "operation aborted")},
    {kIOReturnNoBandwidth, LocalizableText("IOStatus", "bus bandwidth would be exceeded")},
    {kIOReturnNotResponding, LocalizableText("IOStatus", "device not responding")},
    {kIOReturnIsoTooOld, LocalizableText("IOStatus", "isochronous I-O request for distant past!")},
    {kIOReturnIsoTooNew, LocalizableText("IOStatus", "isochronous I-O request for distant future")},
    {kIOReturnNotFound, LocalizableText("IOStatus", "data was not found")},
};

}  // namespace

void GetErrorMsg(IOReturn err, char* msg) {
  const char* text = LocalizedText("IOStatus", "unknown error");
  // The full code is compared: another family's code that ends in a listed
  // sub-code is not that code.
  for (const ErrorText& row : kErrorTexts) {
    if (row.code == err) {
      text = LocalizedText("IOStatus", row.text);
      break;
    }
  }
  if (msg) std::strcpy(msg, text);
}
