// SPDX-License-Identifier: GPL-3.0-or-later
#include "corefoundation/cf_object.h"

#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string_view>

namespace platform::cf {

void Object::Retain() const {
  // Relaxed order is enough, since the caller already holds a reference that keeps the object
  // alive.
  if (!immortal_) references_.fetch_add(1, std::memory_order_relaxed);
}

void Object::Release() const {
  if (immortal_) return;
  // fetch_sub returns the count before the subtraction, so 1 means this was the last reference.
  // The acquire-release order makes other threads' earlier use of the object finish before the
  // delete.
  if (references_.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
}

bool String::Equals(const Object& other) const {
  // The type test must come first: the cast is valid only for a String.
  return other.type() == TypeId::kString && static_cast<const String&>(other).utf8_ == utf8_;
}

bool Number::Equals(const Object& other) const {
  return other.type() == TypeId::kNumber && static_cast<const Number&>(other).value_ == value_;
}

Dictionary::~Dictionary() {
  for (auto& [key, value] : entries_) {
    key->Release();
    value->Release();
  }
}

const Object* Dictionary::Find(const Object* key) const {
  for (const auto& [k, v] : entries_) {
    if (k->Equals(*key)) return v;
  }
  return nullptr;
}

// Keys are unique under Equals. When one matches, the key object stored first stays, and without
// `replace` nothing changes.
void Dictionary::Put(const Object* key, const Object* value, bool replace) {
  for (auto& [k, v] : entries_) {
    if (!k->Equals(*key)) continue;
    if (replace) {
      // Retain comes before release because both may be the same object, held only by this
      // dictionary.
      value->Retain();
      v->Release();
      v = value;
    }
    return;
  }
  key->Retain();
  value->Retain();
  entries_.emplace_back(key, value);
}

const std::string& Utf8(CFStringRef string) {
  // Static, so the reference returned for null outlives the call.
  static const std::string kEmpty;
  return string ? string->utf8() : kEmpty;
}

CFStringRef MakeString(std::string utf8) { return new String(std::move(utf8)); }

}  // namespace platform::cf

using platform::cf::TypeId;

using platform::cf::AsObject;

void CFRelease(CFTypeRef object) {
  if (object) AsObject(object)->Release();
}

CFTypeRef CFRetain(CFTypeRef object) {
  if (object) AsObject(object)->Retain();
  return object;
}

CFTypeID CFGetTypeID(CFTypeRef object) { return object ? CFTypeID(AsObject(object)->type()) : 0; }

Boolean CFEqual(CFTypeRef a, CFTypeRef b) {
  if (a == b) return true;
  if (!a || !b) return false;
  return AsObject(a)->Equals(*AsObject(b));
}

CFTypeID CFStringGetTypeID() { return CFTypeID(TypeId::kString); }
CFTypeID CFNumberGetTypeID() { return CFTypeID(TypeId::kNumber); }
CFTypeID CFDictionaryGetTypeID() { return CFTypeID(TypeId::kDictionary); }
