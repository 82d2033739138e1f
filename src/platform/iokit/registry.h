// SPDX-License-Identifier: GPL-3.0-or-later
// The registry behind IOKitLib.h. A registry object is a C++ object kept in a
// table and named by an io_object_t; each registry class has a matcher in a
// file of its own that reads udev and yields the matching objects.
#pragma once

#include "../private_header.h"

#include "IOKitLib.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform::iokit {

class RegistryObject {
 public:
  virtual ~RegistryObject() = default;
  // A new reference to the property, or null.
  virtual CFTypeRef CopyProperty(std::string_view key) const {
    (void)key;
    return nullptr;
  }
  // The registry name; false when the object has none.
  virtual bool Name(std::string& name) const {
    (void)name;
    return false;
  }
};

// An iterator: yields its objects in order, then 0.
class IteratorObject final : public RegistryObject {
 public:
  explicit IteratorObject(std::vector<std::shared_ptr<RegistryObject>> items) : items_(std::move(items)) {}
  std::shared_ptr<RegistryObject> Next() { return next_ < items_.size() ? items_[next_++] : nullptr; }

 private:
  std::vector<std::shared_ptr<RegistryObject>> items_;
  size_t next_ = 0;
};

// Enters an object into the table and gives its name (never 0). The table
// holds one reference until IOObjectRelease.
io_object_t Publish(std::shared_ptr<RegistryObject> object);
// The object of a live name, or null.
std::shared_ptr<RegistryObject> Lookup(io_object_t name);

// Matchers, one per registry class, each in its own file. `matching` holds
// the class under "IOProviderClass" and any narrowing keys.
std::vector<std::shared_ptr<RegistryObject>> MatchSerialBSDClients(CFDictionaryRef matching);
std::vector<std::shared_ptr<RegistryObject>> MatchUSBDevices(CFDictionaryRef matching);

}  // namespace platform::iokit
