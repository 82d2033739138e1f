// SPDX-License-Identifier: GPL-3.0-or-later
// The USB side of the registry and the user-client interfaces, on libusb-1.0.
//
// A DeviceEntry is what the registry knows of a usb_device from sysfs. The
// device interface of a plug-in owns a Device: the libusb device found by bus
// number and address, its handle while open, the interfaces it has claimed and
// the writes in flight. Interface references share that Device.
#pragma once

#include "../private_header.h"

#include "IOUSBLib.h"
#include "iokit/registry.h"

#include <libusb.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::usb {

// The one libusb context of the process, made on first use (after the
// registry, so that a test's emulated devices exist by then). Null when
// libusb cannot start.
libusb_context* Context();

// The one mapping from libusb to IOReturn codes.
IOReturn FromLibusbError(int error);
IOReturn FromTransferStatus(libusb_transfer_status status);

struct EndpointInfo {
  UInt8 address = 0;
  UInt8 attributes = 0;
  UInt16 maxPacketSize = 0;
  UInt8 interval = 0;
};

struct InterfaceInfo {
  UInt8 number = 0;
  UInt8 alternate = 0;
  UInt8 interfaceClass = 0;
  UInt8 subClass = 0;
  UInt8 protocol = 0;
  std::vector<EndpointInfo> endpoints;
};

// The locationID of a usb_device from its sysfs name ("1-2.4"), bus number
// and address; see GetLocationID in IOUSBLib.h.
UInt32 LocationID(std::string_view sysname, UInt8 bus, UInt8 address);
// The port path of a usb_device from its sysfs name, whole ("1-16.3": hubs
// of many ports give numbers that no nibble holds); nullopt for a root hub
// ("usb1") or a name of another form.
std::optional<std::string> PortPathOf(std::string_view sysname);

class DeviceEntry final : public iokit::RegistryObject {
 public:
  std::string syspath;
  UInt8 bus = 0;
  UInt8 address = 0;
  UInt32 location = 0;
  std::optional<std::string> portPath;  // "1-16.3"; none for a root hub
  UInt16 vendor = 0;
  UInt16 product = 0;
  std::optional<std::string> productName;   // the sysfs "product" string
  std::optional<std::string> serialNumber;  // the sysfs "serial" string

  CFTypeRef CopyProperty(std::string_view key) const override;
  bool Name(std::string& name) const override;
};

class Device {
 public:
  explicit Device(const DeviceEntry& entry);
  ~Device();
  Device(const Device&) = delete;
  Device& operator=(const Device&) = delete;

  UInt16 vendor() const { return vendor_; }
  UInt16 product() const { return product_; }
  UInt32 location() const { return location_; }
  bool IsOpen() const { return handle_ != nullptr; }

  IOReturn Open();
  IOReturn Close();
  IOReturn NumberOfConfigurations(UInt8& count);
  IOReturn ConfigurationDescriptor(UInt8 index, IOUSBConfigurationDescriptorPtr& descriptor);
  IOReturn SetConfiguration(UInt8 value);
  IOReturn ActiveInterfaces(std::vector<InterfaceInfo>& interfaces);
  IOReturn EnsureClaimed(UInt8 interfaceNumber);
  // Starts one OUT transfer; `callback` runs from libusb's event handling.
  IOReturn Submit(UInt8 interfaceNumber, const EndpointInfo& endpoint, void* buffer, UInt32 size,
                  IOAsyncCallback1 callback, void* refcon);
  // Cancels the writes of one interface (or all), drops their completions and
  // waits until libusb has given each transfer back.
  void CancelAndReap(std::optional<UInt8> interfaceNumber);
  size_t WritesInFlight() const { return writes_.size(); }

 private:
  struct Write;
  static void LIBUSB_CALL TransferDone(libusb_transfer* transfer);
  libusb_device* LibusbDevice();
  IOReturn ClaimActiveInterfaces();
  void ReleaseClaims();

  UInt8 bus_, address_;
  UInt16 vendor_, product_;
  UInt32 location_;
  libusb_device* device_ = nullptr;  // one reference held
  libusb_device_handle* handle_ = nullptr;
  std::vector<UInt8> claimed_;
  std::vector<std::unique_ptr<IOUSBConfigurationDescriptor>> descriptors_;  // stable while we live
  std::vector<Write*> writes_;
};

class InterfaceEntry final : public iokit::RegistryObject {
 public:
  InterfaceEntry(std::shared_ptr<Device> device, InterfaceInfo info)
      : device(std::move(device)), info(std::move(info)) {}
  std::shared_ptr<Device> device;
  InterfaceInfo info;
};

// New references (one count each) for the plug-in and the two interfaces.
IOCFPlugInInterface** NewDevicePlugIn(const DeviceEntry& entry);
IOCFPlugInInterface** NewInterfacePlugIn(std::shared_ptr<Device> device, InterfaceInfo info);
IOUSBDeviceInterface** NewDeviceInterface(const DeviceEntry& entry);
IOUSBInterfaceInterface** NewInterfaceInterface(std::shared_ptr<Device> device, InterfaceInfo info);

// The run-loop source over libusb's descriptors (one reference).
CFRunLoopSourceRef NewEventSource();

}  // namespace platform::usb
