// SPDX-License-Identifier: GPL-3.0-or-later
// The C++ objects behind the CoreFoundation references. Only the platform
// layer looks inside them.
#pragma once

#include "../private_header.h"

#include "CoreFoundation.h"

#include <atomic>
#include <string>
#include <utility>
#include <vector>

namespace platform::cf {

enum class TypeId : CFTypeID {
  kString = 7,
  kNumber = 22,
  kDictionary = 18,
  kUuid = 36,
  kRunLoop = 43,
  kRunLoopSource = 46,
  kFileDescriptor = 50
};

class Object {
 public:
  explicit Object(TypeId type) : type_(type) {}
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  virtual ~Object() = default;

  TypeId type() const { return type_; }
  void Retain() const;
  // Frees the object when the last reference goes; immortal objects stay.
  void Release() const;
  void MakeImmortal() { immortal_ = true; }
  virtual bool Equals(const Object& other) const { return this == &other; }

 private:
  TypeId type_;
  mutable std::atomic<long> references_{1};
  bool immortal_ = false;
};

class String final : public Object {
 public:
  explicit String(std::string utf8) : Object(TypeId::kString), utf8_(std::move(utf8)) {}
  const std::string& utf8() const { return utf8_; }
  bool Equals(const Object& other) const override;

 private:
  std::string utf8_;
};

class Number final : public Object {
 public:
  explicit Number(SInt64 value) : Object(TypeId::kNumber), value_(value) {}
  SInt64 value() const { return value_; }
  bool Equals(const Object& other) const override;

 private:
  SInt64 value_;
};

class Dictionary final : public Object {
 public:
  Dictionary() : Object(TypeId::kDictionary) {}
  ~Dictionary() override;
  // Entries in insertion order; keys and values are retained references.
  const std::vector<std::pair<const Object*, const Object*>>& entries() const { return entries_; }
  const Object* Find(const Object* key) const;
  void Put(const Object* key, const Object* value, bool replace);

 private:
  std::vector<std::pair<const Object*, const Object*>> entries_;
};

class Uuid final : public Object {
 public:
  explicit Uuid(const CFUUIDBytes& bytes) : Object(TypeId::kUuid), bytes_(bytes) {}
  const CFUUIDBytes& bytes() const { return bytes_; }

 private:
  CFUUIDBytes bytes_;
};

// The object behind a type-erased reference.
inline const Object* AsObject(CFTypeRef reference) { return static_cast<const Object*>(reference); }

// The UTF-8 text of a string reference; empty for null.
const std::string& Utf8(CFStringRef string);
// A new string reference holding `utf8` (the caller releases it).
CFStringRef MakeString(std::string utf8);

}  // namespace platform::cf
