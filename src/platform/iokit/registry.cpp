// SPDX-License-Identifier: GPL-3.0-or-later
#include "iokit/registry.h"
#include "corefoundation/cf_object.h"

#include <algorithm>

#include <cstring>
#include <map>
#include <mutex>

namespace platform::iokit {
namespace {

// One mutex guards both the map and the counter, so Publish, Lookup and IOObjectRelease may run on
// different threads.
struct Table {
  std::mutex mutex;
  std::map<io_object_t, std::shared_ptr<RegistryObject>> objects;
  // Names count up and a released one is not handed out again: the first two objects get 0x1000
  // and 0x1001, and after 0x1000 is released the next is still 0x1002. A stale name therefore
  // finds nothing instead of a newer object.
  io_object_t next = 0x1000;
};

Table& TheTable() {
  static Table table;
  return table;
}

using Matcher = std::vector<std::shared_ptr<RegistryObject>> (*)(CFDictionaryRef);

struct ClassMatcher {
  const char* className;
  Matcher match;
};

constexpr ClassMatcher kMatchers[] = {
    {"IOSerialBSDClient", &MatchSerialBSDClients},
    {"IOUSBDevice", &MatchUSBDevices},
};

constexpr mach_port_t kMasterPort = 0x0F00;
constexpr mach_port_t kTaskPort = 0x0E00;

}  // namespace

// Publishing the same object twice gives two names, each with its own table reference to release.
io_object_t Publish(std::shared_ptr<RegistryObject> object) {
  Table& table = TheTable();
  std::lock_guard lock(table.mutex);
  const io_object_t name = table.next++;
  table.objects.emplace(name, std::move(object));
  return name;
}

// The returned pointer shares ownership, so a caller that keeps it can go on using the object even
// if its name is released meanwhile.
std::shared_ptr<RegistryObject> Lookup(io_object_t name) {
  Table& table = TheTable();
  std::lock_guard lock(table.mutex);
  auto found = table.objects.find(name);
  return found == table.objects.end() ? nullptr : found->second;
}

}  // namespace platform::iokit

namespace platform::testing {

// Iterators count too, not just the entries they yield.
size_t LiveRegistryObjectCount() {
  auto& table = iokit::TheTable();
  std::lock_guard lock(table.mutex);
  return table.objects.size();
}

}  // namespace platform::testing

using namespace platform::iokit;

kern_return_t IOMasterPort(mach_port_t, mach_port_t* masterPort) {
  if (!masterPort) return kIOReturnBadArgument;
  *masterPort = kMasterPort;
  return kIOReturnSuccess;
}

mach_port_t mach_task_self() { return kTaskPort; }

kern_return_t mach_port_deallocate(mach_port_t task, mach_port_t name) {
  return task == kTaskPort && name == kMasterPort ? kIOReturnSuccess : kIOReturnBadArgument;
}

CFMutableDictionaryRef IOServiceMatching(const char* name) {
  if (!name) return nullptr;
  CFStringRef className = CFStringCreateWithCString(kCFAllocatorDefault, name, kCFStringEncodingUTF8);
  if (!className) return nullptr;
  CFMutableDictionaryRef matching = CFDictionaryCreateMutable(kCFAllocatorDefault, 0, &kCFTypeDictionaryKeyCallBacks,
                                                              &kCFTypeDictionaryValueCallBacks);
  CFDictionarySetValue(matching, CFSTR("IOProviderClass"), className);
  // The dictionary's value callbacks retain the string, so the local reference is dropped here.
  CFRelease(className);
  return matching;
}

// Consumes one reference to `matching` on success and on failure alike, so the caller must not
// release it afterwards.
kern_return_t IOServiceGetMatchingServices(mach_port_t masterPort, CFDictionaryRef matching, io_iterator_t* existing) {
  if (existing) *existing = 0;
  if (!matching) return kIOReturnBadArgument;
  if (masterPort != kMasterPort && masterPort != MACH_PORT_NULL) {
    CFRelease(matching);
    return kIOReturnBadArgument;
  }
  if (!existing) {
    CFRelease(matching);
    return kIOReturnBadArgument;
  }
  const std::string& className =
      platform::cf::Utf8(static_cast<CFStringRef>(CFDictionaryGetValue(matching, CFSTR("IOProviderClass"))));
  // Stays empty for a class without a matcher; the call still succeeds, and the iterator gives 0
  // at once.
  std::vector<std::shared_ptr<RegistryObject>> found;
  for (const ClassMatcher& matcher : kMatchers) {
    if (className == matcher.className) found = matcher.match(matching);
  }
  // The matchers read the dictionary, so it can go only after the loop.
  CFRelease(matching);
  *existing = Publish(std::make_shared<IteratorObject>(std::move(found)));
  return kIOReturnSuccess;
}

// Each object yielded gets a fresh name that the caller releases separately from the iterator's. A
// name that is not an iterator's gives 0, just like the end of the list.
io_object_t IOIteratorNext(io_iterator_t iterator) {
  auto* it = dynamic_cast<IteratorObject*>(Lookup(iterator).get());
  if (!it) return 0;
  auto next = it->Next();
  return next ? Publish(std::move(next)) : 0;
}

kern_return_t IOObjectRelease(io_object_t object) {
  Table& table = TheTable();
  std::lock_guard lock(table.mutex);
  // Erasing may destroy the object while the lock is held, so a registry object's destructor must
  // not call Publish or Lookup.
  return table.objects.erase(object) ? kIOReturnSuccess : kIOReturnBadArgument;
}

CFTypeRef IORegistryEntryCreateCFProperty(io_registry_entry_t entry, CFStringRef key, CFAllocatorRef, IOOptionBits) {
  auto object = Lookup(entry);
  if (!object || !key) return nullptr;
  return object->CopyProperty(platform::cf::Utf8(key));
}

kern_return_t IORegistryEntryGetName(io_registry_entry_t entry, io_name_t name) {
  auto object = Lookup(entry);
  if (!object || !name) return kIOReturnBadArgument;
  std::string text;
  if (!object->Name(text)) return kIOReturnNotFound;
  // io_name_t holds 127 bytes and the NUL; a longer name is cut there, before
  // a character rather than inside one.
  size_t length = std::min(text.size(), sizeof(io_name_t) - 1);
  // With 126 ASCII bytes and then a two-byte character, length starts at 127, on the second byte
  // of that character, and steps back to 126, dropping it whole.
  if (length < text.size()) {
    while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80) --length;
  }
  std::memcpy(name, text.data(), length);
  name[length] = '\0';
  return kIOReturnSuccess;
}
