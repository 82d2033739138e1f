// SPDX-License-Identifier: GPL-3.0-or-later
// An opened USB device on libusb: the handle, the claims and the writes in flight.
#include "iokit/usb.h"

#include <algorithm>
#include <chrono>

namespace platform::usb {

struct Device::Write {
  Device* owner;  // null once the owner gave up waiting for it
  libusb_transfer* transfer;
  UInt8 interfaceNumber;
  IOAsyncCallback1 callback;
  void* refcon;
  bool abandoned = false;  // cancelled by a close: its completion is dropped
};

namespace {

// How long a close waits for libusb to give back a cancelled transfer. A
// discarded URB comes back at once on a live device and on an unplugged one
// (the kernel reaps it with the disconnect); the bound only keeps a broken
// device from hanging the program.
constexpr auto kReapLimit = std::chrono::seconds(2);

struct ConfigDescriptorDeleter {
  void operator()(libusb_config_descriptor* d) const { libusb_free_config_descriptor(d); }
};
using ConfigDescriptor = std::unique_ptr<libusb_config_descriptor, ConfigDescriptorDeleter>;

InterfaceInfo Describe(const libusb_interface_descriptor& alt) {
  InterfaceInfo info;
  info.number = alt.bInterfaceNumber;
  info.alternate = alt.bAlternateSetting;
  info.interfaceClass = alt.bInterfaceClass;
  info.subClass = alt.bInterfaceSubClass;
  info.protocol = alt.bInterfaceProtocol;
  for (int i = 0; i < alt.bNumEndpoints; ++i) {
    const libusb_endpoint_descriptor& e = alt.endpoint[i];
    info.endpoints.push_back({e.bEndpointAddress, e.bmAttributes, e.wMaxPacketSize, e.bInterval});
  }
  return info;
}

}  // namespace

Device::Device(const DeviceEntry& entry)
    : bus_(entry.bus),
      address_(entry.address),
      vendor_(entry.vendor),
      product_(entry.product),
      location_(entry.location) {}

Device::~Device() {
  if (IsOpen()) Close();
  CancelAndReap(std::nullopt);
  if (device_) libusb_unref_device(device_);
}

libusb_device* Device::LibusbDevice() {
  if (device_) return device_;
  libusb_context* context = Context();
  if (!context) return nullptr;
  libusb_device** list = nullptr;
  const ssize_t count = libusb_get_device_list(context, &list);
  for (ssize_t i = 0; i < count; ++i) {
    if (libusb_get_bus_number(list[i]) == bus_ && libusb_get_device_address(list[i]) == address_) {
      device_ = libusb_ref_device(list[i]);
      break;
    }
  }
  if (count >= 0) libusb_free_device_list(list, 1);
  return device_;
}

IOReturn Device::NumberOfConfigurations(UInt8& count) {
  libusb_device* device = LibusbDevice();
  if (!device) return kIOReturnNoDevice;
  libusb_device_descriptor descriptor;
  const int result = libusb_get_device_descriptor(device, &descriptor);
  if (result != LIBUSB_SUCCESS) return FromLibusbError(result);
  count = descriptor.bNumConfigurations;
  return kIOReturnSuccess;
}

IOReturn Device::ConfigurationDescriptor(UInt8 index, IOUSBConfigurationDescriptorPtr& out) {
  libusb_device* device = LibusbDevice();
  if (!device) return kIOReturnNoDevice;
  libusb_config_descriptor* raw = nullptr;
  const int result = libusb_get_config_descriptor(device, index, &raw);
  if (result != LIBUSB_SUCCESS) return FromLibusbError(result);
  ConfigDescriptor config(raw);
  auto copy = std::make_unique<IOUSBConfigurationDescriptor>(IOUSBConfigurationDescriptor{
      config->bLength, config->bDescriptorType, config->wTotalLength, config->bNumInterfaces,
      config->bConfigurationValue, config->iConfiguration, config->bmAttributes, config->MaxPower});
  out = copy.get();
  descriptors_.push_back(std::move(copy));
  return kIOReturnSuccess;
}

IOReturn Device::ActiveInterfaces(std::vector<InterfaceInfo>& interfaces) {
  libusb_device* device = LibusbDevice();
  if (!device) return kIOReturnNoDevice;
  libusb_config_descriptor* raw = nullptr;
  const int result = libusb_get_active_config_descriptor(device, &raw);
  if (result != LIBUSB_SUCCESS) return FromLibusbError(result);
  ConfigDescriptor config(raw);
  for (int i = 0; i < config->bNumInterfaces; ++i) {
    const libusb_interface& interface = config->interface[i];
    for (int a = 0; a < interface.num_altsetting; ++a) interfaces.push_back(Describe(interface.altsetting[a]));
  }
  return kIOReturnSuccess;
}

IOReturn Device::Open() {
  if (IsOpen()) return kIOReturnExclusiveAccess;
  libusb_device* device = LibusbDevice();
  if (!device) return Context() ? kIOReturnNoDevice : kIOReturnNoResources;
  int result = libusb_open(device, &handle_);
  if (result != LIBUSB_SUCCESS) {
    handle_ = nullptr;
    return FromLibusbError(result);
  }
  // usblp binds printer-class cutters; libusb detaches it for as long as we
  // hold the interface and binds it again when we give the interface back.
  libusb_set_auto_detach_kernel_driver(handle_, 1);
  // On Linux another program's hold on a device shows only when an interface
  // is claimed, so the open claims them all: a busy claim answers
  // kIOReturnExclusiveAccess here, where a caller expects it and may retry.
  const IOReturn claimed = ClaimActiveInterfaces();
  if (claimed != kIOReturnSuccess) {
    libusb_close(handle_);
    handle_ = nullptr;
  }
  return claimed;
}

IOReturn Device::ClaimActiveInterfaces() {
  std::vector<InterfaceInfo> interfaces;
  const IOReturn listed = ActiveInterfaces(interfaces);
  if (listed == kIOReturnNotFound) return kIOReturnSuccess;  // unconfigured: nothing to claim yet
  if (listed != kIOReturnSuccess) return listed;
  for (const InterfaceInfo& interface : interfaces) {
    const IOReturn result = EnsureClaimed(interface.number);
    if (result != kIOReturnSuccess) {
      ReleaseClaims();
      return result;
    }
  }
  return kIOReturnSuccess;
}

IOReturn Device::EnsureClaimed(UInt8 interfaceNumber) {
  if (!IsOpen()) return kIOReturnNotOpen;
  if (std::find(claimed_.begin(), claimed_.end(), interfaceNumber) != claimed_.end()) return kIOReturnSuccess;
  const int result = libusb_claim_interface(handle_, interfaceNumber);
  if (result != LIBUSB_SUCCESS) return FromLibusbError(result);
  claimed_.push_back(interfaceNumber);
  return kIOReturnSuccess;
}

void Device::ReleaseClaims() {
  // A release of a vanished device fails; it is given back all the same.
  for (UInt8 number : claimed_) libusb_release_interface(handle_, number);
  claimed_.clear();
}

IOReturn Device::SetConfiguration(UInt8 value) {
  if (!IsOpen()) return kIOReturnNotOpen;
  int current = -1;
  int result = libusb_get_configuration(handle_, &current);
  if (result != LIBUSB_SUCCESS) return FromLibusbError(result);
  // Setting the active configuration again would reset the device's
  // endpoints (and with usbfs re-probe drivers): send nothing.
  if (current == value) return kIOReturnSuccess;
  if (!writes_.empty()) return kIOReturnBusy;
  ReleaseClaims();
  result = libusb_set_configuration(handle_, value);
  if (result != LIBUSB_SUCCESS) return FromLibusbError(result);
  return ClaimActiveInterfaces();
}

IOReturn Device::Close() {
  if (!IsOpen()) return kIOReturnNotOpen;
  CancelAndReap(std::nullopt);
  ReleaseClaims();
  libusb_close(handle_);
  handle_ = nullptr;
  return kIOReturnSuccess;
}

IOReturn Device::Submit(UInt8 interfaceNumber, const EndpointInfo& endpoint, void* buffer, UInt32 size,
                        IOAsyncCallback1 callback, void* refcon) {
  if (!IsOpen()) return kIOReturnNotOpen;
  if (size > UInt32(INT32_MAX)) return kIOReturnBadArgument;
  libusb_transfer* transfer = libusb_alloc_transfer(0);
  if (!transfer) return kIOReturnNoMemory;
  auto* write = new Write{this, transfer, interfaceNumber, callback, refcon};
  auto* data = static_cast<unsigned char*>(buffer);
  // No time-out: a cutter may hold off the host for as long as it plots.
  if ((endpoint.attributes & 0x03) == LIBUSB_TRANSFER_TYPE_INTERRUPT) {
    libusb_fill_interrupt_transfer(transfer, handle_, endpoint.address, data, int(size), &TransferDone, write, 0);
  } else {
    libusb_fill_bulk_transfer(transfer, handle_, endpoint.address, data, int(size), &TransferDone, write, 0);
  }
  const int result = libusb_submit_transfer(transfer);
  if (result != LIBUSB_SUCCESS) {
    libusb_free_transfer(transfer);
    delete write;
    return FromLibusbError(result);
  }
  writes_.push_back(write);
  return kIOReturnSuccess;
}

void LIBUSB_CALL Device::TransferDone(libusb_transfer* transfer) {
  auto* write = static_cast<Write*>(transfer->user_data);
  const IOReturn status = FromTransferStatus(transfer->status);
  void* const transferred = reinterpret_cast<void*>(intptr_t(transfer->actual_length));
  const IOAsyncCallback1 callback = write->abandoned ? nullptr : write->callback;
  void* const refcon = write->refcon;
  // Forget the write before the callback runs: it may start the next one.
  if (Device* owner = write->owner) std::erase(owner->writes_, write);
  libusb_free_transfer(transfer);
  delete write;
  if (callback) callback(refcon, status, transferred);
}

void Device::CancelAndReap(std::optional<UInt8> interfaceNumber) {
  auto mine = [&](const Write* w) { return !interfaceNumber || w->interfaceNumber == *interfaceNumber; };
  bool any = false;
  for (Write* write : writes_) {
    if (!mine(write)) continue;
    write->abandoned = true;
    libusb_cancel_transfer(write->transfer);  // NOT_FOUND: already done, not yet reaped
    any = true;
  }
  if (!any) return;
  libusb_context* context = Context();
  const auto deadline = std::chrono::steady_clock::now() + kReapLimit;
  while (std::any_of(writes_.begin(), writes_.end(), mine) && std::chrono::steady_clock::now() < deadline) {
    timeval step{0, 10'000};
    libusb_handle_events_timeout_completed(context, &step, nullptr);
  }
  // Anything still out belongs to libusb now; its completion must find no owner.
  for (Write* write : writes_) {
    if (mine(write)) write->owner = nullptr;
  }
  std::erase_if(writes_, [](const Write* w) { return w->owner == nullptr; });
}

}  // namespace platform::usb
