// SPDX-License-Identifier: GPL-3.0-or-later
// A program on the platform with the null screen, as the command-line sender
// and the print server's backend are: it finds an emulated serial port and an
// emulated cutter in the registry and writes to each, with the calls the
// connections make, and the Toolbox's waits work with nothing shown. Its
// code is written against the public headers; only the run loop's single
// pass comes from the platform's own interface.
#include "CoreFoundation.h"
#include "IOCFPlugIn.h"
#include "IOKitLib.h"
#include "IOUSBLib.h"
#include "Events.h"
#include "MacMemory.h"
#include "MacWindows.h"
#include "Sound.h"
#include "corefoundation/run_loop.h"
#include "emulated_serial.h"
#include "emulated_usb.h"
#include "testbed.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;

// The text is copied out as UTF-8, so the caller has nothing to release. A missing property, a
// value that is not a string, and a string that does not fit in 1024 bytes with its terminator all
// give nullopt.
std::optional<std::string> StringProperty(io_object_t service, CFStringRef key) {
  CFTypeRef value = IORegistryEntryCreateCFProperty(service, key, kCFAllocatorDefault, 0);
  if (!value) return std::nullopt;
  char buffer[1024];
  std::optional<std::string> text;
  // The type is tested first because CFStringGetCString may only be given a string; the && keeps
  // other types away from it.
  if (CFGetTypeID(value) == CFStringGetTypeID() &&
      CFStringGetCString(static_cast<CFStringRef>(value), buffer, sizeof buffer, kCFStringEncodingUTF8))
    text = buffer;
  // The Create call handed over a reference, which is given up here whether or not the value was a
  // string.
  CFRelease(value);
  return text;
}

// The first service matching the dictionary, or 0.
io_object_t FirstMatch(CFMutableDictionaryRef matching) {
  io_iterator_t iterator = 0;
  // This call consumes the reference to the dictionary, even when it fails, so no caller releases
  // the dictionary it passed in.
  if (IOServiceGetMatchingServices(kIOMasterPortDefault, matching, &iterator) != kIOReturnSuccess) return 0;
  io_object_t first = IOIteratorNext(iterator);
  IOObjectRelease(iterator);
  return first;
}

// The job's bytes in a handle, as the program keeps a file it read.
Handle JobHandle(const char* text) {
  // The block holds the characters without the terminating zero, so GetHandleSize is exactly the
  // number of bytes to send. The caller disposes of the handle and must check it for null.
  Handle job = NewHandle(Size(std::strlen(text)));
  if (job) std::memcpy(*job, text, std::strlen(text));
  return job;
}

TEST(NoScreen, WritesToAnEmulatedSerialPortFoundInTheRegistry) {
  // Checked before any device is made, because the emulated port relies on the preloaded library
  // to answer the calls on device files.
  ASSERT_TRUE(support::InMockEnvironment()) << "run under libumockdev-preload.so.0";
  support::EmulatedSerialPort port(support::SerialPortKind::kUsbSerial, "ttyUSB0");

  CFMutableDictionaryRef matching = IOServiceMatching("IOSerialBSDClient");
  // The extra key narrows the match to RS-232 type ports. It must be set before FirstMatch, which
  // uses up the dictionary.
  CFDictionarySetValue(matching, CFSTR("IOSerialBSDClientType"), CFSTR("IORS232SerialStream"));
  io_object_t service = FirstMatch(matching);
  ASSERT_NE(service, 0u);
  const auto callout = StringProperty(service, CFSTR("IOCalloutDevice"));
  IOObjectRelease(service);
  ASSERT_TRUE(callout);

  // O_NOCTTY keeps the port from becoming the controlling terminal of the test, and O_NONBLOCK
  // keeps open from waiting for a carrier signal.
  const int fd = open(callout->c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
  ASSERT_GE(fd, 0) << *callout;
  termios options{};
  ASSERT_EQ(tcgetattr(fd, &options), 0);
  // Raw mode turns off output processing and echo, so the port passes the bytes on unchanged. The
  // settings are read first and then altered, which leaves the other fields as the driver had
  // them.
  cfmakeraw(&options);
  cfsetspeed(&options, B9600);
  ASSERT_EQ(tcsetattr(fd, TCSANOW, &options), 0);
  Handle job = JobHandle("IN;PU0,0;");
  ASSERT_NE(job, nullptr);
  // There is no loop for the rest: a short write fails the test. All 9 bytes must go in one call.
  ASSERT_EQ(write(fd, *job, size_t(GetHandleSize(job))), GetHandleSize(job));
  close(fd);

  const std::vector<unsigned char> received = port.Receive(size_t(GetHandleSize(job)), 2s);
  EXPECT_EQ(std::string(received.begin(), received.end()), "IN;PU0,0;");
  DisposeHandle(job);
}

// Its address travels through the asynchronous write as the refcon. The count shows a callback
// that came twice, and the initial status of -1 cannot be mistaken for kIOReturnSuccess, which is
// 0.
struct Completion {
  int calls = 0;
  IOReturn status = -1;
  // Static, because the callback is a plain function pointer; the object comes back through
  // refcon. The last argument carries the number of bytes written and is not used.
  static void Done(void* refcon, IOReturn status, void*) {
    auto* self = static_cast<Completion*>(refcon);
    ++self->calls;
    self->status = status;
  }
};

// One turn of waiting for the write's completion: the run loop's own pass,
// or WaitNextEvent, which waits through the null screen.
struct Waiter {
  const char* name;
  void (*once)();
};

void PrintTo(const Waiter& waiter, std::ostream* out) { *out << waiter.name; }

class NoScreenCutter : public ::testing::TestWithParam<Waiter> {};

TEST_P(NoScreenCutter, WritesToAnEmulatedCutterThroughThePlugIns) {
  support::EmulatedUsb usb;
  support::EmulatedCutter& cutter = usb.Add(support::RolandCutter());

  io_object_t service = FirstMatch(IOServiceMatching("IOUSBDevice"));
  ASSERT_NE(service, 0u);
  IOCFPlugInInterface** plugIn = nullptr;
  SInt32 score = 0;
  ASSERT_EQ(
      IOCreatePlugInInterfaceForService(service, kIOUSBDeviceUserClientTypeID, kIOCFPlugInInterfaceID, &plugIn, &score),
      kIOReturnSuccess);
  IOObjectRelease(service);
  IOUSBDeviceInterface** device = nullptr;
  ASSERT_EQ((*plugIn)->QueryInterface(plugIn, CFUUIDGetUUIDBytes(kIOUSBDeviceInterfaceID),
                                      reinterpret_cast<LPVOID*>(&device)),
            S_OK);
  (*plugIn)->Release(plugIn);
  ASSERT_EQ((*device)->USBDeviceOpen(device), kIOReturnSuccess);

  IOUSBFindInterfaceRequest any{kIOUSBFindInterfaceDontCare, kIOUSBFindInterfaceDontCare, kIOUSBFindInterfaceDontCare,
                                kIOUSBFindInterfaceDontCare};
  io_iterator_t interfaces = 0;
  ASSERT_EQ((*device)->CreateInterfaceIterator(device, &any, &interfaces), kIOReturnSuccess);
  io_object_t first = IOIteratorNext(interfaces);
  IOObjectRelease(interfaces);
  ASSERT_NE(first, 0u);
  ASSERT_EQ(IOCreatePlugInInterfaceForService(first, kIOUSBInterfaceUserClientTypeID, kIOCFPlugInInterfaceID, &plugIn,
                                              &score),
            kIOReturnSuccess);
  IOObjectRelease(first);
  IOUSBInterfaceInterface** interface = nullptr;
  ASSERT_EQ((*plugIn)->QueryInterface(plugIn, CFUUIDGetUUIDBytes(kIOUSBInterfaceInterfaceID),
                                      reinterpret_cast<LPVOID*>(&interface)),
            S_OK);
  (*plugIn)->Release(plugIn);
  ASSERT_EQ((*interface)->USBInterfaceOpen(interface), kIOReturnSuccess);

  CFRunLoopSourceRef source = nullptr;
  ASSERT_EQ((*interface)->CreateInterfaceAsyncEventSource(interface, &source), kIOReturnSuccess);
  CFRunLoopAddSource(CFRunLoopGetCurrent(), source, kCFRunLoopDefaultMode);
  Handle job = JobHandle("IN;PD100,100;");
  ASSERT_NE(job, nullptr);
  Completion completion;
  ASSERT_EQ(
      (*interface)->WritePipeAsync(interface, 1, *job, UInt32(GetHandleSize(job)), &Completion::Done, &completion),
      kIOReturnSuccess);
  const auto giveUp = std::chrono::steady_clock::now() + 5s;
  while (completion.calls == 0 && std::chrono::steady_clock::now() < giveUp) GetParam().once();
  CFRunLoopRemoveSource(CFRunLoopGetCurrent(), source, kCFRunLoopDefaultMode);

  EXPECT_EQ(completion.calls, 1);
  EXPECT_EQ(completion.status, kIOReturnSuccess);
  const std::vector<std::uint8_t> bytes = cutter.Bytes();
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "IN;PD100,100;");

  (*interface)->USBInterfaceClose(interface);
  (*interface)->Release(interface);
  (*device)->USBDeviceClose(device);
  (*device)->Release(device);
  DisposeHandle(job);
}

INSTANTIATE_TEST_SUITE_P(Waits, NoScreenCutter,
                         ::testing::Values(Waiter{"RunLoopPass", [] { platform::cf::CurrentRunLoop().RunOnce(50ms); }},
                                           Waiter{"WaitNextEvent",
                                                  [] {
                                                    EventRecord event{};
                                                    WaitNextEvent(everyEvent, &event, 3, nullptr);
                                                  }}),
                         [](const ::testing::TestParamInfo<Waiter>& info) { return std::string(info.param.name); });

// The calls that wait, beep or ask about windows, with nothing to show them
// on: they return, and they wait as long as they were asked to.
TEST(NullScreen, WaitsAndShowsNothing) {
  EXPECT_FALSE(CanShowWindows(0, nullptr));

  const UInt32 before = TickCount();
  UInt32 after = 0;
  Delay(3, &after);
  EXPECT_GE(after - before, 3u);

  EventRecord event{};
  event.what = mouseDown;
  EXPECT_FALSE(WaitNextEvent(everyEvent, &event, 2, nullptr));
  EXPECT_EQ(event.what, nullEvent);
  EXPECT_GE(TickCount() - after, 2u);

  SysBeep(1);
}

}  // namespace
