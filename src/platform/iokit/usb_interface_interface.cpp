// SPDX-License-Identifier: GPL-3.0-or-later
// The interface interface: a function table over one interface of a Device.
#include "iokit/com_object.h"
#include "iokit/usb.h"

namespace platform::usb {
namespace {

// Gives a client the pipes of one interface setting through a table of C functions, over a Device
// shared with the device interface and other references. The descriptor data is a copy taken at
// construction, so class, endpoint and pipe queries work before any open. Writing needs the device
// opened first, then USBInterfaceOpen, and a run loop that serves the event source, because
// completions are delivered from libusb's event handling. Closing, or destroying an open object,
// cancels the writes for this interface number and drops their callbacks.
class InterfaceInterface final : public ComObject<InterfaceInterface, IOUSBInterfaceInterface> {
 public:
  InterfaceInterface(std::shared_ptr<Device> device, InterfaceInfo info)
      : ComObject(&kTable), device_(std::move(device)), info_(std::move(info)) {}
  ~InterfaceInterface() {
    // Must come before the members go: a write still in flight would otherwise call back into a
    // client that has released its interface.
    if (open_) device_->CancelAndReap(info_.number);
    if (source_) CFRelease(source_);
  }

 private:
  static HRESULT QueryInterface(void* reference, REFIID iid, LPVOID* ppv) {
    return QueryOwn(reference, iid, kIOUSBInterfaceInterfaceID, ppv);
  }

  static IOReturn GetInterfaceClass(void* reference, UInt8* interfaceClass) {
    InterfaceInterface* me = From(reference);
    if (!me || !interfaceClass) return kIOReturnBadArgument;
    *interfaceClass = me->info_.interfaceClass;
    return kIOReturnSuccess;
  }
  static IOReturn USBInterfaceOpen(void* reference) {
    InterfaceInterface* me = From(reference);
    if (!me) return kIOReturnBadArgument;
    if (me->open_) return kIOReturnExclusiveAccess;
    // Fails with kIOReturnNotOpen until the device is open. After a normal device open the claim
    // already exists, and this returns success without asking libusb.
    const IOReturn result = me->device_->EnsureClaimed(me->info_.number);
    if (result == kIOReturnSuccess) me->open_ = true;
    return result;
  }
  // The claim stays with the device until USBDeviceClose; what closes here is
  // this client's use of the pipes.
  static IOReturn USBInterfaceClose(void* reference) {
    InterfaceInterface* me = From(reference);
    if (!me) return kIOReturnBadArgument;
    if (!me->open_) return kIOReturnNotOpen;
    // Can block for about two seconds if a cancelled transfer does not come back. It pumps libusb
    // events meanwhile, so callbacks for other interfaces may run inside this call.
    me->device_->CancelAndReap(me->info_.number);
    me->open_ = false;
    return kIOReturnSuccess;
  }
  // The count is also the highest valid pipeRef. The default control endpoint is not in it, as
  // interface descriptors do not list that one.
  static IOReturn GetNumEndpoints(void* reference, UInt8* count) {
    InterfaceInterface* me = From(reference);
    if (!me || !count) return kIOReturnBadArgument;
    *count = UInt8(me->info_.endpoints.size());
    return kIOReturnSuccess;
  }
  static IOReturn GetPipeProperties(void* reference, UInt8 pipeRef, UInt8* direction, UInt8* number,
                                    UInt8* transferType, UInt16* maxPacketSize, UInt8* interval) {
    InterfaceInterface* me = From(reference);
    if (!me || !direction || !number || !transferType || !maxPacketSize || !interval) return kIOReturnBadArgument;
    // An endpoint with address 0x82 and attributes 0x02 reads as direction kUSBIn, number 2 and
    // transfer type 2, which is bulk.
    const EndpointInfo* endpoint = me->Pipe(pipeRef);
    if (!endpoint) return kIOReturnBadArgument;
    *direction = (endpoint->address & LIBUSB_ENDPOINT_IN) ? kUSBIn : kUSBOut;
    *number = endpoint->address & 0x0F;
    *transferType = endpoint->attributes & 0x03;
    *maxPacketSize = endpoint->maxPacketSize;
    *interval = endpoint->interval;
    return kIOReturnSuccess;
  }
  static IOReturn CreateInterfaceAsyncEventSource(void* reference, CFRunLoopSourceRef* source) {
    InterfaceInterface* me = From(reference);
    if (!me || !source) return kIOReturnBadArgument;
    *source = nullptr;
    // Made on the first request and handed out again on later ones. This object keeps the
    // reference and drops it in its destructor, so a caller needing the source for longer must
    // retain it.
    if (!me->source_) me->source_ = NewEventSource();
    if (!me->source_) return kIOReturnNoResources;
    *source = me->source_;
    return kIOReturnSuccess;
  }
  static IOReturn WritePipeAsync(void* reference, UInt8 pipeRef, void* buffer, UInt32 size, IOAsyncCallback1 callback,
                                 void* refcon) {
    InterfaceInterface* me = From(reference);
    if (!me || (!buffer && size != 0)) return kIOReturnBadArgument;
    if (!me->open_) return kIOReturnNotOpen;
    const EndpointInfo* endpoint = me->Pipe(pipeRef);
    if (!endpoint) return kIOReturnBadArgument;
    if (endpoint->address & LIBUSB_ENDPOINT_IN) return kIOReturnNotWritable;
    const UInt8 type = endpoint->attributes & 0x03;
    // Control and isochronous endpoints have to stop here, because Submit sends whatever is not
    // interrupt as a bulk transfer.
    if (type != kUSBBulk && type != kUSBInterrupt) return kIOReturnUnsupported;
    // libusb needs a buffer address even for a zero-length packet.
    static unsigned char empty;
    // The buffer is not copied: it must stay valid and unchanged until the callback runs or a
    // close has reaped the write. A null callback is accepted, and the completion then goes
    // unreported.
    return me->device_->Submit(me->info_.number, *endpoint, buffer ? buffer : &empty, size, callback, refcon);
  }

  // Pipe numbers start at 1, in descriptor order: with two endpoints, 1 and 2 give elements 0 and
  // 1, while 0 and 3 give null. The pointer leads into info_ and lasts as long as this object.
  const EndpointInfo* Pipe(UInt8 pipeRef) const {
    if (pipeRef == 0 || pipeRef > info_.endpoints.size()) return nullptr;
    return &info_.endpoints[pipeRef - 1];
  }

  static IOUSBInterfaceInterface kTable;
  std::shared_ptr<Device> device_;
  InterfaceInfo info_;
  bool open_ = false;
  CFRunLoopSourceRef source_ = nullptr;
};

// Filled by position, so a new entry must sit where IOUSBInterfaceInterface declares it.
IOUSBInterfaceInterface InterfaceInterface::kTable = {
    nullptr,
    &InterfaceInterface::QueryInterface,
    &InterfaceInterface::AddRef,
    &InterfaceInterface::Release,
    &InterfaceInterface::GetInterfaceClass,
    &InterfaceInterface::USBInterfaceOpen,
    &InterfaceInterface::USBInterfaceClose,
    &InterfaceInterface::GetNumEndpoints,
    &InterfaceInterface::GetPipeProperties,
    &InterfaceInterface::CreateInterfaceAsyncEventSource,
    &InterfaceInterface::WritePipeAsync,
};

}  // namespace

IOUSBInterfaceInterface** NewInterfaceInterface(std::shared_ptr<Device> device, InterfaceInfo info) {
  return (new InterfaceInterface(std::move(device), std::move(info)))->Reference();
}

}  // namespace platform::usb
