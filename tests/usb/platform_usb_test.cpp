// SPDX-License-Identifier: GPL-3.0-or-later
// The registry, plug-in and user-client calls on their own, against emulated
// cutters: what the USB connection relies on from the platform.
#include "IOUSBLib.h"
#include "emulated_usb.h"
#include "iokit/registry.h"
#include "iokit/testing.h"
#include "usb_test_helpers.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

using support::EmulatedCutter;
using support::EmulatedUsb;
using support::RolandCutter;
using support::RunLoopUntil;
using support::SummaCutter;
using support::UsbDeviceModel;
using support::UsbFault;

// The registry objects matching "IOUSBDevice" with optional id keys.
std::vector<io_object_t> Match(const SInt16* vendor, const SInt16* product) {
  // A key left out of the dictionary does not restrict the match. The dictionary is not released
  // here, because IOServiceGetMatchingServices consumes the reference.
  CFMutableDictionaryRef matching = IOServiceMatching("IOUSBDevice");
  if (vendor) {
    CFNumberRef number = CFNumberCreate(kCFAllocatorDefault, kCFNumberSInt16Type, vendor);
    CFDictionaryAddValue(matching, CFSTR("idVendor"), number);
    // The dictionary keeps its own reference to the number, so the one from the create call is
    // given up at once.
    CFRelease(number);
  }
  if (product) {
    CFNumberRef number = CFNumberCreate(kCFAllocatorDefault, kCFNumberSInt16Type, product);
    CFDictionaryAddValue(matching, CFSTR("idProduct"), number);
    CFRelease(number);
  }
  io_iterator_t iterator = 0;
  EXPECT_EQ(IOServiceGetMatchingServices(kIOMasterPortDefault, matching, &iterator), kIOReturnSuccess);
  // The iterator ends with 0. Each object it returned carries a reference that passes to the
  // caller, who gives it back through ReleaseAll.
  std::vector<io_object_t> objects;
  while (io_object_t object = IOIteratorNext(iterator)) objects.push_back(object);
  IOObjectRelease(iterator);
  return objects;
}

void ReleaseAll(const std::vector<io_object_t>& objects) {
  for (io_object_t object : objects) IOObjectRelease(object);
}

TEST(UsbRegistry, IdKeysNarrowTheMatchAndTheNameIsTheProductString) {
  EmulatedUsb usb;
  // The nameless cutter is attached between two named ones, so it is objects[1] below and its
  // failed name lookup cannot be confused with the end of the list.
  UsbDeviceModel unnamed = SummaCutter();
  unnamed.productName.reset();
  usb.Add(RolandCutter());
  usb.Add(unnamed);
  usb.Add(RolandCutter());

  struct Case {
    const char* what;
    std::optional<SInt16> vendor, product;
    size_t count;
  };
  // The ids are 0x0B75 (2933) for the Roland and 0x099F (2463) for the Summa. The crossed row
  // pairs the Roland's vendor with the Summa's product, so each key matches some device but no
  // device matches both.
  const Case cases[] = {
      {"no keys", std::nullopt, std::nullopt, 3},
      {"vendor only", SInt16(0x0B75), std::nullopt, 2},
      {"both ids", SInt16(0x099F), SInt16(0x0100), 1},
      {"crossed ids", SInt16(0x0B75), SInt16(0x0100), 0},
  };
  for (const Case& c : cases) {
    // An empty optional becomes a null pointer, which tells Match to leave that key out.
    auto objects = Match(c.vendor ? &*c.vendor : nullptr, c.product ? &*c.product : nullptr);
    EXPECT_EQ(objects.size(), c.count) << c.what;
    ReleaseAll(objects);
  }

  auto objects = Match(nullptr, nullptr);
  ASSERT_EQ(objects.size(), 3u);
  io_name_t name;
  EXPECT_EQ(IORegistryEntryGetName(objects[0], name), kIOReturnSuccess);
  EXPECT_STREQ(name, "Test Cutter");
  // A device without a product string makes the call fail instead of giving an empty name, so
  // callers must check the result before they read the buffer.
  EXPECT_NE(IORegistryEntryGetName(objects[1], name), kIOReturnSuccess);
  auto* vendor =
      static_cast<CFNumberRef>(IORegistryEntryCreateCFProperty(objects[1], CFSTR("idVendor"), kCFAllocatorDefault, 0));
  // The property comes from a create call, so the test owns it and releases it below.
  ASSERT_NE(vendor, nullptr);
  // The number is read as 32 bits whatever width it is stored in, since CFNumberGetValue converts.
  SInt32 value = 0;
  CFNumberGetValue(vendor, kCFNumberSInt32Type, &value);
  EXPECT_EQ(value, 0x099F);
  CFRelease(vendor);
  ReleaseAll(objects);
}

// An opened device and its first interface, made through the plug-ins as
// the program makes them.
class OpenInterface : public testing::Test {
 protected:
  // Goes from the registry object to a plug-in, from there to the device interface, opens the
  // device, and then repeats the plug-in step for its first interface. The interface itself is
  // left closed. A failed ASSERT only returns from this function, so tests must wrap the call in
  // ASSERT_NO_FATAL_FAILURE or they would go on with null pointers.
  void Open(const UsbDeviceModel& model) {
    cutter_ = &usb_.Add(model);
    auto objects = Match(nullptr, nullptr);
    ASSERT_EQ(objects.size(), 1u);
    IOCFPlugInInterface** plugIn = nullptr;
    SInt32 score = 0;
    ASSERT_EQ(IOCreatePlugInInterfaceForService(objects[0], kIOUSBDeviceUserClientTypeID, kIOCFPlugInInterfaceID,
                                                &plugIn, &score),
              kIOReturnSuccess);
    ReleaseAll(objects);
    // QueryInterface gives a reference of its own, so the plug-in can be released right after it
    // while device_ stays valid.
    ASSERT_EQ((*plugIn)->QueryInterface(plugIn, CFUUIDGetUUIDBytes(kIOUSBDeviceInterfaceID),
                                        reinterpret_cast<LPVOID*>(&device_)),
              S_OK);
    (*plugIn)->Release(plugIn);
    ASSERT_EQ((*device_)->USBDeviceOpen(device_), kIOReturnSuccess);

    // With no restriction in any of the four fields, every interface of the device matches, and
    // the first one is taken.
    IOUSBFindInterfaceRequest any{kIOUSBFindInterfaceDontCare, kIOUSBFindInterfaceDontCare, kIOUSBFindInterfaceDontCare,
                                  kIOUSBFindInterfaceDontCare};
    io_iterator_t iterator = 0;
    ASSERT_EQ((*device_)->CreateInterfaceIterator(device_, &any, &iterator), kIOReturnSuccess);
    io_object_t object = IOIteratorNext(iterator);
    // The iterator is released before the object is checked, so a failed check does not leak it.
    IOObjectRelease(iterator);
    ASSERT_NE(object, 0u);
    ASSERT_EQ(IOCreatePlugInInterfaceForService(object, kIOUSBInterfaceUserClientTypeID, kIOCFPlugInInterfaceID,
                                                &plugIn, &score),
              kIOReturnSuccess);
    IOObjectRelease(object);
    ASSERT_EQ((*plugIn)->QueryInterface(plugIn, CFUUIDGetUUIDBytes(kIOUSBInterfaceInterfaceID),
                                        reinterpret_cast<LPVOID*>(&interface_)),
              S_OK);
    (*plugIn)->Release(plugIn);
  }

  void TearDown() override {
    // The interface goes before the device it came from. Both pointers may be null, either because
    // Open stopped early or because the test released them itself.
    if (interface_) (*interface_)->Release(interface_);
    // The result of the close is ignored, since a test may have closed the device already.
    if (device_) {
      (*device_)->USBDeviceClose(device_);
      (*device_)->Release(device_);
    }
  }

  // What the callback saw. The initial -1 values tell a callback that never ran from one that
  // reported success, which is 0, or a transfer of no bytes.
  struct Completion {
    int calls = 0;
    IOReturn status = -1;
    intptr_t transferred = -1;
    std::thread::id thread;
  };
  // The byte count arrives packed in the pointer argument, as is usual for IOKit async callbacks.
  // The refcon must point to a Completion that lives until the write has finished or been
  // cancelled.
  static void Done(void* refcon, IOReturn status, void* arg0) {
    auto* completion = static_cast<Completion*>(refcon);
    ++completion->calls;
    completion->status = status;
    completion->transferred = reinterpret_cast<intptr_t>(arg0);
    completion->thread = std::this_thread::get_id();
  }

  // TearDown runs before the members are destroyed, so the device and interface are given up while
  // the emulated bus still exists.
  EmulatedUsb usb_;
  // Borrowed from usb_, which owns the cutter.
  EmulatedCutter* cutter_ = nullptr;
  IOUSBDeviceInterface** device_ = nullptr;
  IOUSBInterfaceInterface** interface_ = nullptr;
};

TEST_F(OpenInterface, PipePropertiesAreOneBasedEndpointIndices) {
  ASSERT_NO_FATAL_FAILURE(Open(SummaCutter()));
  UInt8 count = 0;
  ASSERT_EQ((*interface_)->GetNumEndpoints(interface_, &count), kIOReturnSuccess);
  ASSERT_EQ(count, 2);
  struct Expected {
    UInt8 direction, number, type;
  };
  // Pipe 1 is expected[0], the bulk-in endpoint 3, and pipe 2 is expected[1], the bulk-out
  // endpoint 2. The pipe index is thus not the endpoint number.
  const Expected expected[] = {{kUSBIn, 3, kUSBBulk}, {kUSBOut, 2, kUSBBulk}};
  for (UInt8 pipe = 1; pipe <= 2; ++pipe) {
    UInt8 direction, number, type, interval;
    UInt16 size;
    ASSERT_EQ((*interface_)->GetPipeProperties(interface_, pipe, &direction, &number, &type, &size, &interval),
              kIOReturnSuccess);
    EXPECT_EQ(direction, expected[pipe - 1].direction) << int(pipe);
    EXPECT_EQ(number, expected[pipe - 1].number) << int(pipe);
    EXPECT_EQ(type, expected[pipe - 1].type) << int(pipe);
    EXPECT_EQ(size, 64);
  }
  UInt8 direction, number, type, interval;
  UInt16 size;
  // The values just outside the valid range of 1 to 2, on either side.
  for (UInt8 pipe : {UInt8(0), UInt8(3)}) {
    EXPECT_EQ((*interface_)->GetPipeProperties(interface_, pipe, &direction, &number, &type, &size, &interval),
              kIOReturnBadArgument)
        << int(pipe);
  }
}

TEST_F(OpenInterface, WritesAreRefusedOffTheirPipesAndBeforeTheInterfaceIsOpen) {
  ASSERT_NO_FATAL_FAILURE(Open(SummaCutter()));
  static std::uint8_t data[1] = {0};
  Completion completion;
  // Pipe 2 is the Summa's out pipe, so the closed interface is the only reason for this refusal.
  EXPECT_EQ((*interface_)->WritePipeAsync(interface_, 2, data, 1, &Done, &completion), kIOReturnNotOpen);
  ASSERT_EQ((*interface_)->USBInterfaceOpen(interface_), kIOReturnSuccess);
  // Pipe 1 exists but leads in, which gives a different error from a pipe that does not exist.
  EXPECT_EQ((*interface_)->WritePipeAsync(interface_, 1, data, 1, &Done, &completion), kIOReturnNotWritable);
  // There is an endpoint numbered 3 but no third pipe, so a call that took the argument for an
  // endpoint number would fail differently here.
  EXPECT_EQ((*interface_)->WritePipeAsync(interface_, 3, data, 1, &Done, &completion), kIOReturnBadArgument);
  EXPECT_EQ((*interface_)->USBInterfaceClose(interface_), kIOReturnSuccess);
  EXPECT_EQ((*interface_)->USBInterfaceClose(interface_), kIOReturnNotOpen);
  // A refused write reports through its return value alone and does not run the callback as well.
  EXPECT_EQ(completion.calls, 0);
}

// Completions are run by the run loop that holds the event source, on that
// thread, and never behind its back.
TEST_F(OpenInterface, CompletionRunsOnlyWhileTheRunLoopRuns) {
  ASSERT_NO_FATAL_FAILURE(Open(RolandCutter()));
  ASSERT_EQ((*interface_)->USBInterfaceOpen(interface_), kIOReturnSuccess);
  CFRunLoopSourceRef source = nullptr;
  ASSERT_EQ((*interface_)->CreateInterfaceAsyncEventSource(interface_, &source), kIOReturnSuccess);
  ASSERT_NE(source, nullptr);
  // The buffer must stay valid until the asynchronous write is over; being static, it also
  // outlasts an early return from a failed ASSERT.
  static std::uint8_t data[5] = {'h', 'e', 'l', 'l', 'o'};
  Completion completion;
  ASSERT_EQ((*interface_)->WritePipeAsync(interface_, 1, data, 5, &Done, &completion), kIOReturnSuccess);
  // Leaves the transfer time to finish by itself, so that a completion run from another thread
  // would show up in the count.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(completion.calls, 0);

  // A run loop without the source does not serve it either.
  platform::cf::CurrentRunLoop().RunOnce(std::chrono::milliseconds(20));
  EXPECT_EQ(completion.calls, 0);

  CFRunLoopAddSource(CFRunLoopGetCurrent(), source, kCFRunLoopDefaultMode);
  // Polls for up to 10 seconds, the helper's default, and returns as soon as the callback has run.
  ASSERT_TRUE(RunLoopUntil([&] { return completion.calls > 0; }));
  CFRunLoopRemoveSource(CFRunLoopGetCurrent(), source, kCFRunLoopDefaultMode);
  EXPECT_EQ(completion.calls, 1);
  EXPECT_EQ(completion.status, kIOReturnSuccess);
  EXPECT_EQ(completion.transferred, 5);
  EXPECT_EQ(completion.thread, std::this_thread::get_id());
  EXPECT_EQ(cutter_->Bytes(), std::vector<std::uint8_t>(data, data + 5));
}

// Giving up the references with a write still held (no close) cancels and
// reaps it; no completion runs afterwards.
TEST_F(OpenInterface, ReleasingWithAHeldWriteCancelsIt) {
  ASSERT_NO_FATAL_FAILURE(Open(RolandCutter()));
  ASSERT_EQ((*interface_)->USBInterfaceOpen(interface_), kIOReturnSuccess);
  CFRunLoopSourceRef source = nullptr;
  ASSERT_EQ((*interface_)->CreateInterfaceAsyncEventSource(interface_, &source), kIOReturnSuccess);
  CFRunLoopAddSource(CFRunLoopGetCurrent(), source, kCFRunLoopDefaultMode);
  // The held transfer does not complete, so the write is still outstanding when the references are
  // given up.
  cutter_->ArmFault(UsbFault::kHold);
  static std::uint8_t data[3] = {1, 2, 3};
  Completion completion;
  ASSERT_EQ((*interface_)->WritePipeAsync(interface_, 1, data, 3, &Done, &completion), kIOReturnSuccess);
  // Gives the run loop a turn with the source attached, in which a completion would be delivered
  // if there were one.
  platform::cf::CurrentRunLoop().RunOnce(std::chrono::milliseconds(20));
  CFRunLoopRemoveSource(CFRunLoopGetCurrent(), source, kCFRunLoopDefaultMode);
  (*interface_)->Release(interface_);
  // Cleared so that TearDown does not release the interface a second time; device_ is cleared
  // below for the same reason.
  interface_ = nullptr;
  (*device_)->Release(device_);  // the last reference closes the device
  device_ = nullptr;
  // The one write was discarded and nothing is left in flight, so no later transfer can reach the
  // local Completion.
  EXPECT_EQ(cutter_->DiscardedTransfers(), 1);
  EXPECT_EQ(cutter_->InFlight(), 0);
  EXPECT_FALSE(cutter_->Claimed());
  EXPECT_EQ(completion.calls, 0);
}

// Setting the active configuration again would reset the device: only a
// different one goes to the device.
TEST_F(OpenInterface, SetConfigurationSendsOnlyAChange) {
  ASSERT_NO_FATAL_FAILURE(Open(RolandCutter()));
  UInt8 configurations = 0;
  ASSERT_EQ((*device_)->GetNumberOfConfigurations(device_, &configurations), kIOReturnSuccess);
  EXPECT_EQ(configurations, 1);
  IOUSBConfigurationDescriptorPtr config = nullptr;
  ASSERT_EQ((*device_)->GetConfigurationDescriptorPtr(device_, 0, &config), kIOReturnSuccess);
  ASSERT_NE(config, nullptr);
  // Descriptors are fetched by an index from 0, while SetConfiguration takes this value: index 0
  // holds configuration 1.
  EXPECT_EQ(config->bConfigurationValue, 1);
  // The total covers the descriptors that follow as well: 9 bytes for the configuration, 9 for an
  // interface and 7 for each of two endpoints make 32.
  EXPECT_EQ(config->wTotalLength, 32);
  EXPECT_EQ((*device_)->SetConfiguration(device_, 1), kIOReturnSuccess);
  EXPECT_EQ(cutter_->SetConfigurationRequests(), 0);
  (*device_)->SetConfiguration(device_, 2);
  // The result of asking for configuration 2 is not checked; the test is only that the request
  // went out.
  EXPECT_EQ(cutter_->SetConfigurationRequests(), 1);
  // Index 1 is one past the only configuration. The call must fail and leave the pointer null.
  IOUSBConfigurationDescriptorPtr missing = nullptr;
  EXPECT_NE((*device_)->GetConfigurationDescriptorPtr(device_, 1, &missing), kIOReturnSuccess);
  EXPECT_EQ(missing, nullptr);
}

TEST_F(OpenInterface, SecondOpenOfTheDeviceIsExclusiveAccess) {
  ASSERT_NO_FATAL_FAILURE(Open(RolandCutter()));
  // Open has already opened the device, so even the same device_ is refused a second time.
  EXPECT_EQ((*device_)->USBDeviceOpen(device_), kIOReturnExclusiveAccess);
  EXPECT_EQ((*device_)->USBDeviceClose(device_), kIOReturnSuccess);
  EXPECT_EQ((*device_)->USBDeviceClose(device_), kIOReturnNotOpen);
}

TEST(UsbPlugIn, UnknownTypesAndInterfacesGiveNothing) {
  EmulatedUsb usb;
  usb.Add(RolandCutter());
  auto objects = Match(nullptr, nullptr);
  ASSERT_EQ(objects.size(), 1u);
  // Starts as a value that is not null, so the check below proves that the failed call cleared it.
  IOCFPlugInInterface** plugIn = reinterpret_cast<IOCFPlugInInterface**>(1);
  SInt32 score = 0;
  // A device is not an interface.
  EXPECT_NE(IOCreatePlugInInterfaceForService(objects[0], kIOUSBInterfaceUserClientTypeID, kIOCFPlugInInterfaceID,
                                              &plugIn, &score),
            kIOReturnSuccess);
  EXPECT_EQ(plugIn, nullptr);
  ASSERT_EQ(IOCreatePlugInInterfaceForService(objects[0], kIOUSBDeviceUserClientTypeID, kIOCFPlugInInterfaceID, &plugIn,
                                              &score),
            kIOReturnSuccess);
  void* wrong = reinterpret_cast<void*>(1);
  // The id is a known one but belongs to an interface plug-in, and this plug-in was made for a
  // device.
  EXPECT_EQ((*plugIn)->QueryInterface(plugIn, CFUUIDGetUUIDBytes(kIOUSBInterfaceInterfaceID), &wrong), E_NOINTERFACE);
  EXPECT_EQ(wrong, nullptr);
  (*plugIn)->Release(plugIn);
  ReleaseAll(objects);
}

}  // namespace
