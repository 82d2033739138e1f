// SPDX-License-Identifier: GPL-3.0-or-later
// CFPreferences over the preferences file: each application's values are
// read on first use and kept in memory; Synchronize writes pending changes.
#include "CoreFoundation.h"
#include "corefoundation/cf_object.h"
#include "corefoundation/preferences_file.h"

#include <map>
#include <string>

namespace platform::preferences {
namespace {

// One application's values in memory. `changed` means they differ from what was last read or
// written and still await a write.
struct Store {
  Values values;
  bool loaded = false;
  bool changed = false;
};

std::map<std::string, Store>& Stores() {
  // Map nodes do not move when others are added, so a Store pointer from StoreOf stays good.
  static std::map<std::string, Store> stores;
  return stores;
}

// A damaged or missing file reads as no values; the next write replaces it.
void Load(const std::string& application, Store& store) {
  store.values.clear();
  if (std::optional<std::string> path = FilePath(application)) {
    if (std::optional<Values> read = Read(*path)) store.values = std::move(*read);
  }
  // Set even when nothing could be read, so that a missing file is not tried again on each access.
  store.loaded = true;
}

// Gives null for a null or non-string ID and for a name IsValidApplication refuses; the callers
// then do nothing or report failure.
Store* StoreOf(CFStringRef applicationID) {
  if (applicationID == nullptr || cf::AsObject(applicationID)->type() != cf::TypeId::kString) return nullptr;
  const std::string& application = cf::Utf8(applicationID);
  if (!IsValidApplication(application)) return nullptr;
  Store& store = Stores()[application];
  if (!store.loaded) Load(application, store);
  return &store;
}

}  // namespace
}  // namespace platform::preferences

using namespace platform;

// The caller owns the result, a new object on each call; later changes to the store do not reach
// it.
CFPropertyListRef CFPreferencesCopyAppValue(CFStringRef key, CFStringRef applicationID) {
  preferences::Store* store = preferences::StoreOf(applicationID);
  if (store == nullptr || key == nullptr || cf::AsObject(key)->type() != cf::TypeId::kString) return nullptr;
  const auto found = store->values.find(cf::Utf8(key));
  if (found == store->values.end()) return nullptr;
  if (const auto* number = std::get_if<SInt64>(&found->second)) return new cf::Number(*number);
  return cf::MakeString(std::get<std::string>(found->second));
}

void CFPreferencesSetAppValue(CFStringRef key, CFPropertyListRef value, CFStringRef applicationID) {
  preferences::Store* store = preferences::StoreOf(applicationID);
  if (store == nullptr || key == nullptr || cf::AsObject(key)->type() != cf::TypeId::kString) return;
  const std::string& name = cf::Utf8(key);
  if (!preferences::IsValidKey(name)) return;
  if (value == nullptr) {
    // A null value removes the key. The |= keeps an earlier pending change when there was nothing
    // to erase.
    store->changed |= store->values.erase(name) > 0;
    return;
  }
  preferences::Value stored;
  const cf::Object* object = cf::AsObject(value);
  if (object->type() == cf::TypeId::kNumber) {
    stored = static_cast<const cf::Number*>(object)->value();
  } else if (object->type() == cf::TypeId::kString) {
    stored = static_cast<const cf::String*>(object)->utf8();
  } else {
    return;
  }
  auto [place, added] = store->values.try_emplace(name, stored);
  // Setting the value already held, such as 3 over 3, leaves `changed` alone and so causes no
  // write. A number and a string never compare equal, so a change of type counts.
  if (!added && place->second == stored) return;
  place->second = std::move(stored);
  store->changed = true;
}

// With nothing pending, the values are read afresh, which picks up what others wrote to the file.
// With changes pending, the whole map is written without reading first.
Boolean CFPreferencesAppSynchronize(CFStringRef applicationID) {
  preferences::Store* store = preferences::StoreOf(applicationID);
  if (store == nullptr) return false;
  const std::string& application = cf::Utf8(applicationID);
  if (!store->changed) {
    preferences::Load(application, *store);
    return true;
  }
  std::optional<std::string> path = preferences::FilePath(application);
  // On failure `changed` stays true, so the values are kept and the next call tries the write
  // again.
  if (!path || !preferences::Write(*path, store->values)) return false;
  store->changed = false;
  return true;
}
