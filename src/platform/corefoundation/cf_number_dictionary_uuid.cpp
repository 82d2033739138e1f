// SPDX-License-Identifier: GPL-3.0-or-later
#include "corefoundation/cf_object.h"

#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <mutex>

namespace {

using platform::cf::Dictionary;
using platform::cf::Number;
using platform::cf::Uuid;

// Converts first and checks the range afterwards, so an out-of-range number is still written in
// its narrowed form while the result is false. For example, 300 asked for as SInt8 stores 44 and
// returns false.
template <typename T>
bool Store(SInt64 value, void* out) {
  *static_cast<T*>(out) = static_cast<T>(value);
  return value >= std::numeric_limits<T>::min() && value <= std::numeric_limits<T>::max();
}

}  // namespace

// The contents of these two tables play no part here: CFDictionaryCreateMutable ignores its
// callback arguments.
const CFDictionaryKeyCallBacks kCFTypeDictionaryKeyCallBacks{0};
const CFDictionaryValueCallBacks kCFTypeDictionaryValueCallBacks{0};

// `type` decides how many bytes are read from `value`, so it must match the variable behind the
// pointer. Whatever the width, the number is kept as SInt64. The caller owns the new reference; a
// type not listed gives null.
CFNumberRef CFNumberCreate(CFAllocatorRef, CFNumberType type, const void* value) {
  if (!value) return nullptr;
  switch (type) {
    case kCFNumberSInt8Type:
      return new Number(*static_cast<const SInt8*>(value));
    case kCFNumberSInt16Type:
    case kCFNumberShortType:
      return new Number(*static_cast<const SInt16*>(value));
    case kCFNumberSInt32Type:
    case kCFNumberIntType:
      return new Number(*static_cast<const SInt32*>(value));
    case kCFNumberSInt64Type:
      return new Number(*static_cast<const SInt64*>(value));
    case kCFNumberLongType:
      return new Number(*static_cast<const long*>(value));
    default:
      return nullptr;
  }
}

// The width comes from `type` here, not from the one used at creation. Null arguments and unlisted
// types leave `*value` untouched, unlike a number that does not fit.
Boolean CFNumberGetValue(CFNumberRef number, CFNumberType type, void* value) {
  if (!number || !value) return false;
  const SInt64 v = number->value();
  switch (type) {
    case kCFNumberSInt8Type:
      return Store<SInt8>(v, value);
    case kCFNumberSInt16Type:
    case kCFNumberShortType:
      return Store<SInt16>(v, value);
    case kCFNumberSInt32Type:
    case kCFNumberIntType:
      return Store<SInt32>(v, value);
    case kCFNumberSInt64Type:
      return Store<SInt64>(v, value);
    case kCFNumberLongType:
      return Store<long>(v, value);
    default:
      return false;
  }
}

// Capacity and callbacks are ignored: every dictionary retains its keys and values and compares
// keys with Equals. The caller owns the result.
CFMutableDictionaryRef CFDictionaryCreateMutable(CFAllocatorRef, CFIndex, const CFDictionaryKeyCallBacks*,
                                                 const CFDictionaryValueCallBacks*) {
  return new Dictionary;
}

// An equal key already present keeps its old value; CFDictionarySetValue differs only in replacing
// it.
void CFDictionaryAddValue(CFMutableDictionaryRef dictionary, const void* key, const void* value) {
  if (!dictionary || !key || !value) return;
  dictionary->Put(platform::cf::AsObject(key), platform::cf::AsObject(value), false);
}

void CFDictionarySetValue(CFMutableDictionaryRef dictionary, const void* key, const void* value) {
  if (!dictionary || !key || !value) return;
  dictionary->Put(platform::cf::AsObject(key), platform::cf::AsObject(value), true);
}

// The result is borrowed, not retained: a caller that needs it after the entry is replaced or the
// dictionary freed must retain it.
const void* CFDictionaryGetValue(CFDictionaryRef dictionary, const void* key) {
  if (!dictionary || !key) return nullptr;
  return dictionary->Find(platform::cf::AsObject(key));
}

CFIndex CFDictionaryGetCount(CFDictionaryRef dictionary) {
  return dictionary ? CFIndex(dictionary->entries().size()) : 0;
}

// Equal bytes give the same pointer on every call. Uuid does not override Equals, so CFEqual on
// two constants depends on this. The lock spans search and insertion, or two threads could each
// add the same UUID.
CFUUIDRef CFUUIDGetConstantUUIDWithBytes(CFAllocatorRef, UInt8 b0, UInt8 b1, UInt8 b2, UInt8 b3, UInt8 b4, UInt8 b5,
                                         UInt8 b6, UInt8 b7, UInt8 b8, UInt8 b9, UInt8 b10, UInt8 b11, UInt8 b12,
                                         UInt8 b13, UInt8 b14, UInt8 b15) {
  const CFUUIDBytes bytes{b0, b1, b2, b3, b4, b5, b6, b7, b8, b9, b10, b11, b12, b13, b14, b15};
  static std::mutex mutex;
  static std::vector<std::unique_ptr<Uuid>> constants;
  std::lock_guard lock(mutex);
  for (const auto& uuid : constants) {
    if (CFUUIDBytesEqual(uuid->bytes(), bytes)) return uuid.get();
  }
  constants.push_back(std::make_unique<Uuid>(bytes));
  // The vector owns the object, so a caller's CFRelease must not delete it. Growth of the vector
  // moves only the owning pointers, and references handed out earlier stay valid.
  constants.back()->MakeImmortal();
  return constants.back().get();
}

CFUUIDBytes CFUUIDGetUUIDBytes(CFUUIDRef uuid) { return uuid ? uuid->bytes() : CFUUIDBytes{}; }

Boolean CFUUIDBytesEqual(const CFUUIDBytes& a, const CFUUIDBytes& b) {
  // Sixteen one-byte fields leave no padding, which memcmp would otherwise compare too.
  static_assert(sizeof(CFUUIDBytes) == 16);
  return std::memcmp(&a, &b, sizeof a) == 0;
}
