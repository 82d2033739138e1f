// SPDX-License-Identifier: GPL-3.0-or-later
// The process's libusb context and the mapping of libusb results to IOReturn.
#include "iokit/usb.h"

namespace platform::usb {

libusb_context* Context() {
  // Made once and kept for the whole run: handles and transfers of any
  // connection may outlive one another, and libusb_exit at process end would
  // race the hotplug thread for nothing.
  static libusb_context* context = [] {
    libusb_context* made = nullptr;
    return libusb_init(&made) == LIBUSB_SUCCESS ? made : nullptr;
  }();
  return context;
}

namespace {

struct ErrorRow {
  int error;
  IOReturn code;
};

// A stall, a vanished device, a general error and a cancel each keep a code
// of their own, so the program can tell them apart.
constexpr ErrorRow kErrors[] = {
    {LIBUSB_SUCCESS, kIOReturnSuccess},
    {LIBUSB_ERROR_IO, kIOReturnIOError},
    {LIBUSB_ERROR_INVALID_PARAM, kIOReturnBadArgument},
    {LIBUSB_ERROR_ACCESS, kIOReturnNotPrivileged},
    {LIBUSB_ERROR_NO_DEVICE, kIOReturnNoDevice},
    {LIBUSB_ERROR_NOT_FOUND, kIOReturnNotFound},
    {LIBUSB_ERROR_BUSY, kIOReturnExclusiveAccess},
    {LIBUSB_ERROR_TIMEOUT, kIOReturnTimeout},
    {LIBUSB_ERROR_OVERFLOW, kIOReturnOverrun},
    {LIBUSB_ERROR_PIPE, kIOReturnDeviceError},
    {LIBUSB_ERROR_INTERRUPTED, kIOReturnAborted},
    {LIBUSB_ERROR_NO_MEM, kIOReturnNoMemory},
    {LIBUSB_ERROR_NOT_SUPPORTED, kIOReturnUnsupported},
    {LIBUSB_ERROR_OTHER, kIOReturnError},
};

struct StatusRow {
  libusb_transfer_status status;
  IOReturn code;
};

constexpr StatusRow kStatuses[] = {
    {LIBUSB_TRANSFER_COMPLETED, kIOReturnSuccess}, {LIBUSB_TRANSFER_ERROR, kIOReturnIOError},
    {LIBUSB_TRANSFER_TIMED_OUT, kIOReturnTimeout}, {LIBUSB_TRANSFER_CANCELLED, kIOReturnAborted},
    {LIBUSB_TRANSFER_STALL, kIOReturnDeviceError}, {LIBUSB_TRANSFER_NO_DEVICE, kIOReturnNoDevice},
    {LIBUSB_TRANSFER_OVERFLOW, kIOReturnOverrun},
};

}  // namespace

IOReturn FromLibusbError(int error) {
  for (const ErrorRow& row : kErrors) {
    if (row.error == error) return row.code;
  }
  return error > 0 ? kIOReturnSuccess : kIOReturnError;
}

IOReturn FromTransferStatus(libusb_transfer_status status) {
  for (const StatusRow& row : kStatuses) {
    if (row.status == status) return row.code;
  }
  return kIOReturnError;
}

}  // namespace platform::usb
