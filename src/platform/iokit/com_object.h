// SPDX-License-Identifier: GPL-3.0-or-later
// The reference counting that the plug-in and the two USB interfaces share.
//
// The program holds a `Table**`: a pointer to the object's table pointer.
// That pointer is the first member of a small record that also names the
// object, so each call through the table finds its object again. The object
// is made with one reference and deletes itself when the last one goes.
#pragma once

#include "../private_header.h"

#include "IOCFPlugIn.h"

#include <atomic>
#include <cstddef>

namespace platform::usb {

// How many of them live, whatever their kind.
inline std::atomic<size_t> gLiveComObjects{0};

template <typename Self, typename Table>
class ComObject {
 public:
  ComObject(const ComObject&) = delete;
  ComObject& operator=(const ComObject&) = delete;

  Table** Reference() { return &ref_.table; }

 protected:
  explicit ComObject(Table* table) : ref_{table, this} { ++gLiveComObjects; }
  ~ComObject() { --gLiveComObjects; }

  // The object behind a reference, or null for a null reference.
  static Self* From(void* reference) {
    return reference ? static_cast<Self*>(static_cast<Ref*>(reference)->self) : nullptr;
  }
  static ULONG AddRef(void* reference) {
    Self* me = From(reference);
    return me ? ++me->references_ : 0;
  }
  static ULONG Release(void* reference) {
    Self* me = From(reference);
    if (!me) return 0;
    const ULONG left = --me->references_;
    if (left == 0) delete me;
    return left;
  }
  // QueryInterface for the object's own interface: another reference to it.
  static HRESULT QueryOwn(void* reference, REFIID iid, CFUUIDRef own, LPVOID* ppv) {
    Self* me = From(reference);
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    if (!me || !CFUUIDBytesEqual(iid, CFUUIDGetUUIDBytes(own))) return E_NOINTERFACE;
    ++me->references_;
    *ppv = me->Reference();
    return S_OK;
  }

 private:
  struct Ref {
    Table* table;  // the program sees a mutable table, as on the original system
    ComObject* self;
  };
  Ref ref_;
  ULONG references_ = 1;
};

}  // namespace platform::usb
