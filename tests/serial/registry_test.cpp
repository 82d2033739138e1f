// SPDX-License-Identifier: GPL-3.0-or-later
// The registry's serial class as the program asks for it: "IOSerialBSDClient"
// narrowed by "IOSerialBSDClientType", and the properties of each service.
#include "emulated_serial.h"
#include "testbed.h"

#include "CoreFoundation.h"
#include "IOKitLib.h"
#include "iokit/registry.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using support::EmulatedSerialPort;
using support::SerialPortKind;

// Gives nullopt for a property that is missing, that is not a string, or whose UTF-8 text with its
// terminator does not fit in 1024 bytes.
std::optional<std::string> StringProperty(io_object_t service, const char* key) {
  CFStringRef name = CFStringCreateWithCString(kCFAllocatorDefault, key, kCFStringEncodingUTF8);
  CFTypeRef value = IORegistryEntryCreateCFProperty(service, name, kCFAllocatorDefault, 0);
  CFRelease(name);
  if (!value) return std::nullopt;
  std::optional<std::string> text;
  char buffer[1024];
  // The type is checked before the cast, because a property may hold a number or other CF type. On
  // a mismatch the text stays empty, and the value is still released below.
  if (CFGetTypeID(value) == CFStringGetTypeID() &&
      CFStringGetCString(static_cast<CFStringRef>(value), buffer, sizeof(buffer), kCFStringEncodingUTF8))
    text = buffer;
  CFRelease(value);
  return text;
}

// The IOTTYDevice of every service matching the class, narrowed to `type`
// when one is given.
std::vector<std::string> MatchingNames(const char* type) {
  CFMutableDictionaryRef matching = IOServiceMatching("IOSerialBSDClient");
  if (type) {
    CFStringRef value = CFStringCreateWithCString(kCFAllocatorDefault, type, kCFStringEncodingUTF8);
    CFDictionarySetValue(matching, CFSTR("IOSerialBSDClientType"), value);
    // The dictionary holds its own reference, so ours can go before the match is made.
    CFRelease(value);
  }
  io_iterator_t iterator = 0;
  std::vector<std::string> names;
  // The call consumes the reference to the matching dictionary, which is why it is not released
  // here, even on failure.
  if (IOServiceGetMatchingServices(kIOMasterPortDefault, matching, &iterator) != kIOReturnSuccess) return names;
  while (io_object_t service = IOIteratorNext(iterator)) {
    // A service without a name still adds an entry, so an unexpected one makes the comparison fail
    // instead of going unseen.
    names.push_back(StringProperty(service, "IOTTYDevice").value_or("(none)"));
    IOObjectRelease(service);
  }
  IOObjectRelease(iterator);
  return names;
}

class SerialRegistry : public testing::Test {
 protected:
  void SetUp() override {
    // A failed assertion returns from SetUp, so no port is emulated outside the mock environment.
    ASSERT_TRUE(support::InMockEnvironment()) << "run under libumockdev-preload.so.0";
    usb_.emplace(SerialPortKind::kUsbSerial, "ttyUSB0");
    uart_.emplace(SerialPortKind::kUart, "ttyS1");
    placeholder_.emplace(SerialPortKind::kPlaceholderUart, "ttyS0");
  }
  // Optional, so that a test can remove one port midway by resetting it.
  std::optional<EmulatedSerialPort> usb_, uart_, placeholder_;
};

TEST_F(SerialRegistry, TypeNarrowsTheMatch) {
  // The placeholder ttyS0 was added too but must not appear, with or without the type.
  const std::vector<std::string> ports{"ttyUSB0", "ttyS1"};  // pci sorts before pnp
  EXPECT_EQ(MatchingNames("IORS232SerialStream"), ports);
  EXPECT_EQ(MatchingNames(nullptr), ports) << "the class alone matches every serial stream";
  EXPECT_TRUE(MatchingNames("IOModemSerialStream").empty());
}

TEST_F(SerialRegistry, ServiceDescribesItsPort) {
  CFMutableDictionaryRef matching = IOServiceMatching("IOSerialBSDClient");
  io_iterator_t iterator = 0;
  ASSERT_EQ(IOServiceGetMatchingServices(kIOMasterPortDefault, matching, &iterator), kIOReturnSuccess);
  // Only the first service is read: the USB port, which sorts ahead of ttyS1.
  io_object_t service = IOIteratorNext(iterator);
  ASSERT_NE(service, 0u);
  EXPECT_EQ(StringProperty(service, "IOTTYDevice"), "ttyUSB0");
  EXPECT_EQ(StringProperty(service, "IOCalloutDevice"), "/dev/ttyUSB0");
  EXPECT_EQ(StringProperty(service, "IOSerialBSDClientType"), "IORS232SerialStream");
  EXPECT_EQ(StringProperty(service, "IODialinDevice"), std::nullopt);
  IOObjectRelease(service);
  IOObjectRelease(iterator);
}

// The registry answers what udev knows at the time of the question.
TEST_F(SerialRegistry, RemovedPortIsGone) {
  // Destroying the emulated port takes its device away, and the next call makes a fresh match that
  // finds ttyS1 alone.
  usb_.reset();
  EXPECT_EQ(MatchingNames("IORS232SerialStream"), std::vector<std::string>{"ttyS1"});
}

}  // namespace
