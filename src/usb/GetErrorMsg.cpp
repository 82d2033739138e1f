// SPDX-License-Identifier: GPL-3.0-or-later
#include "GetErrorMsg.h"

#include <cstring>

namespace {

// Turns a status code into English by searching a fixed table from the top. GetErrorMsg starts
// from a default text, replaces it when a row has the same code, and copies the result into the
// caller's buffer.
struct ErrorText {
  IOReturn code;
  const char* text;
};

// The longest text, "sent-received messages had different msg_id", has 43 characters and needs 44
// bytes with its terminator, which is where the buffer size asked of callers comes from. A longer
// text added here means raising that size in the header and in every caller's buffer. Order
// matters only if two rows share a code, since the first one wins.
const ErrorText kErrorTexts[] = {
    {kIOReturnSuccess, "OK"},
    {kIOReturnInvalid, "should never be seen"},
    {kIOReturnError, "general error"},
    {kIOReturnNoMemory, "can't allocate memory"},
    {kIOReturnNoResources, "resource shortage"},
    {kIOReturnIPCError, "error during IPC"},
    {kIOReturnNoDevice, "no such device"},
    {kIOReturnNotPrivileged, "privilege violation"},
    {kIOReturnBadArgument, "invalid argument"},
    {kIOReturnLockedRead, "device read locked"},
    {kIOReturnLockedWrite, "device write locked"},
    {kIOReturnExclusiveAccess, "exclusive access and device already open"},
    {kIOReturnBadMessageID, "sent-received messages had different msg_id"},
    {kIOReturnUnsupported, "unsupported function"},
    {kIOReturnVMError, "misc. VM failure"},
    {kIOReturnInternalError, "internal error"},
    {kIOReturnIOError, "General I-O error"},
    {kIOReturnCannotLock, "can't acquire lock"},
    {kIOReturnNotOpen, "device not open"},
    {kIOReturnNotReadable, "read not supported"},
    {kIOReturnNotWritable, "write not supported"},
    {kIOReturnNotAligned, "alignment error"},
    {kIOReturnBadMedia, "Media Error"},
    {kIOReturnStillOpen, "device still open"},
    {kIOReturnRLDError, "rld failure"},
    {kIOReturnDMAError, "DMA failure"},
    {kIOReturnBusy, "Device Busy"},
    {kIOReturnTimeout, "I-O Timeout"},
    {kIOReturnOffline, "device offline"},
    {kIOReturnNotReady, "not ready"},
    {kIOReturnNotAttached, "device not attached"},
    {kIOReturnNoChannels, "no DMA channels left"},
    {kIOReturnNoSpace, "no space for data"},
    {kIOReturnPortExists, "port already exists"},
    {kIOReturnCannotWire, "can't wire down physical memory"},
    {kIOReturnNoInterrupt, "no interrupt attached"},
    {kIOReturnNoFrames, "no DMA frames enqueued"},
    {kIOReturnMessageTooLarge, "oversized msg received on interrupt port"},
    {kIOReturnNotPermitted, "not permitted"},
    {kIOReturnNoPower, "no power to device"},
    {kIOReturnNoMedia, "media not present"},
    {kIOReturnUnformattedMedia, "media not formatted"},
    {kIOReturnUnsupportedMode, "no such mode"},
    {kIOReturnUnderrun, "data underrun"},
    {kIOReturnOverrun, "data overrun"},
    {kIOReturnDeviceError, "the device is not working properly!"},
    {kIOReturnNoCompletion, "a completion routine is required"},
    {kIOReturnAborted, "operation aborted"},
    {kIOReturnNoBandwidth, "bus bandwidth would be exceeded"},
    {kIOReturnNotResponding, "device not responding"},
    {kIOReturnIsoTooOld, "isochronous I-O request for distant past!"},
    {kIOReturnIsoTooNew, "isochronous I-O request for distant future"},
    {kIOReturnNotFound, "data was not found"},
};

}  // namespace

void GetErrorMsg(IOReturn err, char* msg) {
  // Stays in place when no row matches, so `text` is never null at the copy.
  const char* text = "unknown error";
  // The full code is compared: another family's code that ends in a listed
  // sub-code is not that code.
  for (const ErrorText& row : kErrorTexts) {
    if (row.code == err) {
      text = row.text;
      break;
    }
  }
  // The copy has no length limit and relies on the caller's buffer being large enough. A null
  // `msg` is accepted and nothing is written.
  if (msg) std::strcpy(msg, text);
}
