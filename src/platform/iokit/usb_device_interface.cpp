// SPDX-License-Identifier: GPL-3.0-or-later
// The device interface: a function table over one Device.
#include "iokit/com_object.h"
#include "iokit/usb.h"

namespace platform::usb {
namespace {

// Exposes one USB device through a table of C functions, which turn an opaque reference back into
// an object and pass the work to a shared Device. Vendor, product and location come from values
// copied at construction; descriptor reads and interface listing work without an open handle,
// while a configuration change needs USBDeviceOpen first. CreateInterfaceIterator hands the same
// Device to the entries it publishes, so the handle, claims and writes are common to this object
// and whatever is built on those entries.
class DeviceInterface final : public ComObject<DeviceInterface, IOUSBDeviceInterface> {
 public:
  explicit DeviceInterface(const DeviceEntry& entry) : ComObject(&kTable), device_(std::make_shared<Device>(entry)) {}
  // The last release closes a device still open; interface references made
  // from it keep the Device (and its handle) until they are released too.
  ~DeviceInterface() {
    if (device_->IsOpen()) device_->Close();
  }

 private:
  static HRESULT QueryInterface(void* reference, REFIID iid, LPVOID* ppv) {
    return QueryOwn(reference, iid, kIOUSBDeviceInterfaceID, ppv);
  }

  static IOReturn GetDeviceVendor(void* reference, UInt16* vendor) {
    DeviceInterface* me = From(reference);
    if (!me || !vendor) return kIOReturnBadArgument;
    *vendor = me->device_->vendor();
    return kIOReturnSuccess;
  }
  static IOReturn GetDeviceProduct(void* reference, UInt16* product) {
    DeviceInterface* me = From(reference);
    if (!me || !product) return kIOReturnBadArgument;
    *product = me->device_->product();
    return kIOReturnSuccess;
  }
  static IOReturn GetLocationID(void* reference, UInt32* location) {
    DeviceInterface* me = From(reference);
    if (!me || !location) return kIOReturnBadArgument;
    *location = me->device_->location();
    return kIOReturnSuccess;
  }
  static IOReturn USBDeviceOpen(void* reference) {
    DeviceInterface* me = From(reference);
    // Success means more than a handle: Device::Open also claims the interfaces of the active
    // configuration, and a second open through the same Device answers kIOReturnExclusiveAccess.
    return me ? me->device_->Open() : kIOReturnBadArgument;
  }
  static IOReturn USBDeviceClose(void* reference) {
    DeviceInterface* me = From(reference);
    return me ? me->device_->Close() : kIOReturnBadArgument;
  }
  static IOReturn GetNumberOfConfigurations(void* reference, UInt8* count) {
    DeviceInterface* me = From(reference);
    if (!me || !count) return kIOReturnBadArgument;
    return me->device_->NumberOfConfigurations(*count);
  }
  static IOReturn GetConfigurationDescriptorPtr(void* reference, UInt8 index, IOUSBConfigurationDescriptorPtr* desc) {
    DeviceInterface* me = From(reference);
    if (!me || !desc) return kIOReturnBadArgument;
    *desc = nullptr;
    // The Device owns the descriptor and keeps it until destroyed, so the caller must not free it.
    // A failure leaves the null set above.
    return me->device_->ConfigurationDescriptor(index, *desc);
  }
  static IOReturn SetConfiguration(void* reference, UInt8 value) {
    DeviceInterface* me = From(reference);
    // Answers kIOReturnBusy while writes are in flight, unless the value is already active, which
    // succeeds without touching the device.
    return me ? me->device_->SetConfiguration(value) : kIOReturnBadArgument;
  }
  static IOReturn CreateInterfaceIterator(void* reference, IOUSBFindInterfaceRequest* request,
                                          io_iterator_t* iterator) {
    DeviceInterface* me = From(reference);
    if (!me || !request || !iterator) return kIOReturnBadArgument;
    *iterator = 0;
    std::vector<InterfaceInfo> interfaces;
    const IOReturn result = me->device_->ActiveInterfaces(interfaces);
    if (result != kIOReturnSuccess) return result;
    // The wanted side is 16 bits wide and the descriptor side 8, so the wildcard need not take up
    // a real byte value.
    auto matches = [](UInt16 wanted, UInt8 value) { return wanted == kIOUSBFindInterfaceDontCare || wanted == value; };
    std::vector<std::shared_ptr<iokit::RegistryObject>> found;
    for (InterfaceInfo& info : interfaces) {
      if (matches(request->bInterfaceClass, info.interfaceClass) &&
          matches(request->bInterfaceSubClass, info.subClass) && matches(request->bInterfaceProtocol, info.protocol) &&
          matches(request->bAlternateSetting, info.alternate)) {
        // Each alternate setting is an entry of its own: a request for class 7 with the other
        // fields left open finds two entries for a class 7 interface with alternates 0 and 1.
        found.push_back(std::make_shared<InterfaceEntry>(me->device_, std::move(info)));
      }
    }
    *iterator = iokit::Publish(std::make_shared<iokit::IteratorObject>(std::move(found)));
    // No match is still a success, with an iterator over nothing; the 0 set above remains just
    // when listing fails.
    return kIOReturnSuccess;
  }

  static IOUSBDeviceInterface kTable;
  std::shared_ptr<Device> device_;
};

// Filled by position, so the order must follow the members of IOUSBDeviceInterface exactly.
IOUSBDeviceInterface DeviceInterface::kTable = {
    nullptr,
    &DeviceInterface::QueryInterface,
    &DeviceInterface::AddRef,
    &DeviceInterface::Release,
    &DeviceInterface::GetDeviceVendor,
    &DeviceInterface::GetDeviceProduct,
    &DeviceInterface::GetLocationID,
    &DeviceInterface::USBDeviceOpen,
    &DeviceInterface::USBDeviceClose,
    &DeviceInterface::GetNumberOfConfigurations,
    &DeviceInterface::GetConfigurationDescriptorPtr,
    &DeviceInterface::SetConfiguration,
    &DeviceInterface::CreateInterfaceIterator,
};

}  // namespace

IOUSBDeviceInterface** NewDeviceInterface(const DeviceEntry& entry) {
  return (new DeviceInterface(entry))->Reference();
}

}  // namespace platform::usb
