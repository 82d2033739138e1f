// SPDX-License-Identifier: GPL-3.0-or-later
// IOCreatePlugInInterfaceForService and the plug-in of a USB device or interface.
#include "iokit/com_object.h"
#include "iokit/testing.h"
#include "iokit/usb.h"

namespace platform::usb {
namespace {

// One class serves both kinds of plug-in, and device_ tells them apart: null for a device's
// plug-in, which works from entry_, set for an interface's, which works from device_ and info_.
class PlugIn final : public ComObject<PlugIn, IOCFPlugInInterface> {
 public:
  explicit PlugIn(const DeviceEntry& entry) : ComObject(&kTable), entry_(entry) {}
  // The device must not be null, or QueryInterface would take this for a device's plug-in.
  PlugIn(std::shared_ptr<Device> device, InterfaceInfo info)
      : ComObject(&kTable), device_(std::move(device)), info_(std::move(info)) {}

 private:
  // Offers the plug-in's own interface and the one USB interface that fits its kind. *ppv is
  // cleared before the other checks, so a null plug-in or a refused id leaves the caller a null
  // pointer.
  static HRESULT QueryInterface(void* reference, REFIID iid, LPVOID* ppv) {
    PlugIn* plugIn = From(reference);
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    if (!plugIn) return E_POINTER;
    if (CFUUIDBytesEqual(iid, CFUUIDGetUUIDBytes(kIOCFPlugInInterfaceID)))
      return QueryOwn(reference, iid, kIOCFPlugInInterfaceID, ppv);
    if (!plugIn->device_ && CFUUIDBytesEqual(iid, CFUUIDGetUUIDBytes(kIOUSBDeviceInterfaceID))) {
      *ppv = NewDeviceInterface(plugIn->entry_);
      return S_OK;
    }
    if (plugIn->device_ && CFUUIDBytesEqual(iid, CFUUIDGetUUIDBytes(kIOUSBInterfaceInterfaceID))) {
      *ppv = NewInterfaceInterface(plugIn->device_, plugIn->info_);
      return S_OK;
    }
    return E_NOINTERFACE;
  }

  static IOCFPlugInInterface kTable;
  // Held by value, so the plug-in does not depend on the looked-up entry it was made from.
  DeviceEntry entry_;               // a device's plug-in
  std::shared_ptr<Device> device_;  // an interface's plug-in
  InterfaceInfo info_;
};

IOCFPlugInInterface PlugIn::kTable = {nullptr, &PlugIn::QueryInterface, &PlugIn::AddRef, &PlugIn::Release};

}  // namespace

IOCFPlugInInterface** NewDevicePlugIn(const DeviceEntry& entry) { return (new PlugIn(entry))->Reference(); }

IOCFPlugInInterface** NewInterfacePlugIn(std::shared_ptr<Device> device, InterfaceInfo info) {
  return (new PlugIn(std::move(device), std::move(info)))->Reference();
}

}  // namespace platform::usb

namespace platform::testing {

size_t LiveUsbObjectCount() { return usb::gLiveComObjects; }

}  // namespace platform::testing

using namespace platform::usb;

// The results are cleared before the remaining arguments are checked, so a failure after that
// leaves *theInterface null. A score, when asked for, is 0 on success too.
kern_return_t IOCreatePlugInInterfaceForService(io_service_t service, CFUUIDRef pluginType, CFUUIDRef interfaceType,
                                                IOCFPlugInInterface*** theInterface, SInt32* theScore) {
  if (!theInterface) return kIOReturnBadArgument;
  *theInterface = nullptr;
  if (theScore) *theScore = 0;
  if (!pluginType || !interfaceType) return kIOReturnBadArgument;
  if (!CFEqual(interfaceType, kIOCFPlugInInterfaceID)) return kIOReturnUnsupported;
  auto object = platform::iokit::Lookup(service);
  if (!object) return kIOReturnBadArgument;
  if (CFEqual(pluginType, kIOUSBDeviceUserClientTypeID)) {
    // The service must be of the kind the plug-in type names: a device type asked of an
    // interface's entry fails this cast and ends in kIOReturnUnsupported.
    if (auto* device = dynamic_cast<DeviceEntry*>(object.get())) {
      *theInterface = NewDevicePlugIn(*device);
      return kIOReturnSuccess;
    }
  } else if (CFEqual(pluginType, kIOUSBInterfaceUserClientTypeID)) {
    if (auto* interface = dynamic_cast<InterfaceEntry*>(object.get())) {
      *theInterface = NewInterfacePlugIn(interface->device, interface->info);
      return kIOReturnSuccess;
    }
  }
  return kIOReturnUnsupported;
}
