// SPDX-License-Identifier: GPL-3.0-or-later
// Apple event descriptors: values, lists, records and Apple events, each a
// deep copy owned by its AEDesc.
#include "AppleEvents.h"
#include "toolbox/event_queue.h"
#include "toolbox/file_refs.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

// The storage behind an AEDesc's dataHandle. Plain values use bytes and containers use items.
// Copying an AEDesc by assignment shares this storage, so each one must have a single owner that
// disposes it; a second, independent value is made with Copy.
struct OpaqueAEDataStorageType {
  std::vector<UInt8> bytes;  // a plain value's data
  // A list's or record's items (keyword 0 in a list); an Apple event's
  // parameters.
  std::vector<std::pair<AEKeyword, AEDesc>> items;
  // MakeCoreAppleEvent sets both and Copy carries them along; they stay 0 in everything else.
  AEEventClass eventClass = 0;  // Apple events only
  AEEventID eventId = 0;

  // Disposing an item deletes its storage, which runs this destructor again, so a whole tree of
  // nested lists and records goes with its root.
  ~OpaqueAEDataStorageType() {
    for (auto& [keyword, desc] : items) AEDisposeDesc(&desc);
  }
};

namespace {

// The types whose content is in items rather than bytes; the data getters use this to refuse them
// or report size 0.
bool IsContainer(DescType type) { return type == typeAEList || type == typeAERecord || type == typeAppleEvent; }

AEDesc NullDesc() { return AEDesc{typeNull, nullptr}; }

// Copies recursively, so the result shares no storage with the source. On failure the result is
// left as a null descriptor. The result's former content is overwritten, not disposed.
OSErr Copy(const AEDesc& source, AEDesc* result) {
  *result = NullDesc();
  // A descriptor without storage still has a type worth keeping, so it is copied with a null
  // handle.
  if (!source.dataHandle) {
    result->descriptorType = source.descriptorType;
    return noErr;
  }
  // Until release() the unique_ptr owns the half-built copy; an early return on a failed item also
  // frees the items copied before it.
  auto storage = std::unique_ptr<OpaqueAEDataStorageType>(new (std::nothrow) OpaqueAEDataStorageType);
  if (!storage) return memFullErr;
  storage->bytes = source.dataHandle->bytes;
  storage->eventClass = source.dataHandle->eventClass;
  storage->eventId = source.dataHandle->eventId;
  // Items are copied one by one because copying the vector would duplicate only the handles, and
  // both owners would then delete the same storage.
  for (const auto& [keyword, item] : source.dataHandle->items) {
    AEDesc copy;
    if (OSErr err = Copy(item, &copy)) return err;
    storage->items.emplace_back(keyword, copy);
  }
  *result = AEDesc{source.descriptorType, storage.release()};
  return noErr;
}

// The position of a list item (1-based) for a put: 0 or count + 1 appends.
bool PutIndex(const OpaqueAEDataStorageType& list, long index, size_t* at) {
  // With three items, 0 and 4 both give offset 3, the end; 2 gives offset 1; 5 and -1 are refused.
  if (index == 0 || index == long(list.items.size()) + 1) {
    *at = list.items.size();
    return true;
  }
  if (index < 1 || index > long(list.items.size())) return false;
  *at = size_t(index - 1);
  return true;
}

}  // namespace

namespace platform::toolbox {

AppleEvent MakeCoreAppleEvent(AEEventID id, const std::vector<std::string>& files) {
  AppleEvent event = NullDesc();
  auto* storage = new OpaqueAEDataStorageType;
  storage->eventClass = kCoreEventClass;
  storage->eventId = id;
  event = AEDesc{typeAppleEvent, storage};
  if (id == kAEDropDocuments) {
    // What the program sends from: the file references the chooser gives too.
    AEDescList list;
    AECreateList(nullptr, 0, false, &list);
    for (const auto& path : files) {
      if (const std::optional<FSRef> ref = platform::files::MakeFileRef(path))
        AEPutPtr(&list, 0, typeFSRef, &*ref, sizeof *ref);
      else
        AEPutPtr(&list, 0, typeNull, nullptr, 0);
    }
    AEPutParamDesc(&event, keyDirectObject, &list);
    AEDisposeDesc(&list);
    return event;
  }
  if (!files.empty()) {
    AEDescList list;
    AECreateList(nullptr, 0, false, &list);
    for (const auto& path : files) {
      std::string url = "file://";
      for (unsigned char c : path) {
        // Percent-encode everything but the unreserved characters and '/'.
        if (std::isalnum(c) || std::strchr("-._~/", c)) {
          url += char(c);
        } else {
          static const char kHex[] = "0123456789ABCDEF";
          url += '%';
          url += kHex[c >> 4];
          url += kHex[c & 15];
        }
      }
      AEPutPtr(&list, 0, typeFileURL, url.data(), Size(url.size()));
    }
    AEPutParamDesc(&event, keyDirectObject, &list);
    AEDisposeDesc(&list);
  }
  return event;
}

AEEventClass ClassOf(const AppleEvent& event) { return event.dataHandle ? event.dataHandle->eventClass : 0; }
AEEventID IdOf(const AppleEvent& event) { return event.dataHandle ? event.dataHandle->eventId : 0; }

}  // namespace platform::toolbox

// Copies the caller's bytes, so the buffer may go afterwards. The result is set to null before the
// size check, so a refused call leaves something that can be disposed. A size of 0 is valid, even
// with a null pointer, and still gets storage.
OSErr AECreateDesc(DescType typeCode, const void* dataPtr, Size dataSize, AEDesc* result) {
  if (!result) return paramErr;
  *result = NullDesc();
  if (dataSize < 0 || (dataSize > 0 && !dataPtr)) return paramErr;
  auto* storage = new (std::nothrow) OpaqueAEDataStorageType;
  if (!storage) return memFullErr;
  const auto* bytes = static_cast<const UInt8*>(dataPtr);
  storage->bytes.assign(bytes, bytes + dataSize);
  *result = AEDesc{typeCode, storage};
  return noErr;
}

OSErr AEDuplicateDesc(const AEDesc* source, AEDesc* result) {
  if (!source || !result) return paramErr;
  return Copy(*source, result);
}

// Frees the storage with everything nested in it and resets the descriptor to null, so disposing
// the same AEDesc twice does nothing the second time.
OSErr AEDisposeDesc(AEDesc* desc) {
  if (!desc) return paramErr;
  delete desc->dataHandle;
  *desc = NullDesc();
  return noErr;
}

Size AEGetDescDataSize(const AEDesc* desc) {
  if (!desc || !desc->dataHandle || IsContainer(desc->descriptorType)) return 0;
  return Size(desc->dataHandle->bytes.size());
}

// Copies at most maximumSize bytes and returns noErr even when the data is longer;
// AEGetDescDataSize tells the full length beforehand.
OSErr AEGetDescData(const AEDesc* desc, void* dataPtr, Size maximumSize) {
  if (!desc || maximumSize < 0 || (maximumSize > 0 && !dataPtr)) return paramErr;
  if (!desc->dataHandle) return errAEDescNotFound;
  const auto& bytes = desc->dataHandle->bytes;
  const size_t count = std::min(bytes.size(), size_t(maximumSize));
  if (count) std::memcpy(dataPtr, bytes.data(), count);
  return noErr;
}

// The first two parameters are ignored. Even an empty list gets storage, because the put and count
// calls treat a null handle as an error.
OSErr AECreateList(const void*, Size, Boolean isRecord, AEDescList* resultList) {
  if (!resultList) return paramErr;
  auto* storage = new (std::nothrow) OpaqueAEDataStorageType;
  if (!storage) return memFullErr;
  *resultList = AEDesc{isRecord ? typeAERecord : typeAEList, storage};
  return noErr;
}

// Works on any container, so for an Apple event it counts the parameters. The count is 0 whenever
// an error is returned.
OSErr AECountItems(const AEDescList* list, long* count) {
  if (!count) return paramErr;
  *count = 0;
  if (!list || !IsContainer(list->descriptorType) || !list->dataHandle) return errAEWrongDataType;
  *count = long(list->dataHandle->items.size());
  return noErr;
}

// Stores a copy, and the caller keeps ownership of desc. Only true lists are accepted: records and
// events are filled by keyword through AEPutParamDesc.
OSErr AEPutDesc(AEDescList* list, long index, const AEDesc* desc) {
  if (!list || !desc || !list->dataHandle || list->descriptorType != typeAEList) return paramErr;
  size_t at;
  if (!PutIndex(*list->dataHandle, index, &at)) return errAEIllegalIndex;
  // Copied before the old item is disposed: a failed copy leaves the list unchanged, and desc may
  // even refer to the item being replaced.
  AEDesc copy;
  if (OSErr err = Copy(*desc, &copy)) return err;
  auto& items = list->dataHandle->items;
  if (at == items.size()) {
    items.emplace_back(0, copy);
  } else {
    AEDisposeDesc(&items[at].second);
    items[at].second = copy;
  }
  return noErr;
}

// Wraps the bytes in a temporary descriptor for AEPutDesc, which copies it; the temporary is
// therefore disposed whether or not the put succeeded.
OSErr AEPutPtr(AEDescList* list, long index, DescType typeCode, const void* dataPtr, Size dataSize) {
  AEDesc value;
  if (OSErr err = AECreateDesc(typeCode, dataPtr, dataSize, &value)) return err;
  const OSErr err = AEPutDesc(list, index, &value);
  AEDisposeDesc(&value);
  return err;
}

// Index is 1-based, and records and events are read in stored order. The keyword is 0 for a list's
// item. The caller owns the copy in result, which is null on every error that follows the check of
// result itself.
OSErr AEGetNthDesc(const AEDescList* list, long index, DescType desiredType, AEKeyword* keyword, AEDesc* result) {
  if (keyword) *keyword = 0;
  if (!result) return paramErr;
  *result = NullDesc();
  if (!list || !IsContainer(list->descriptorType) || !list->dataHandle) return errAEWrongDataType;
  const auto& items = list->dataHandle->items;
  if (index < 1 || index > long(items.size())) return errAEIllegalIndex;
  const auto& [key, item] = items[size_t(index - 1)];
  // No coercions: an item is given only as the type it holds.
  if (desiredType != typeWildCard && desiredType != item.descriptorType) return errAECoercionFail;
  if (keyword) *keyword = key;
  return Copy(item, result);
}

// Adds or replaces by keyword, so a keyword put through here occurs once, and replacing it keeps
// its position. As in AEPutDesc, the copy is made before anything is changed.
OSErr AEPutParamDesc(AppleEvent* event, AEKeyword keyword, const AEDesc* desc) {
  if (!event || !desc || !event->dataHandle ||
      (event->descriptorType != typeAppleEvent && event->descriptorType != typeAERecord))
    return paramErr;
  AEDesc copy;
  if (OSErr err = Copy(*desc, &copy)) return err;
  auto& items = event->dataHandle->items;
  auto found = std::find_if(items.begin(), items.end(), [&](const auto& entry) { return entry.first == keyword; });
  if (found != items.end()) {
    AEDisposeDesc(&found->second);
    found->second = copy;
  } else {
    items.emplace_back(keyword, copy);
  }
  return noErr;
}

// Tells a missing keyword (errAEDescNotFound) from one that is present with another type
// (errAECoercionFail). The copy in result belongs to the caller.
OSErr AEGetParamDesc(const AppleEvent* event, AEKeyword keyword, DescType desiredType, AEDesc* result) {
  if (!result) return paramErr;
  *result = NullDesc();
  if (!event || !event->dataHandle) return errAEDescNotFound;
  for (const auto& [key, item] : event->dataHandle->items) {
    if (key != keyword) continue;
    if (desiredType != typeWildCard && desiredType != item.descriptorType) return errAECoercionFail;
    return Copy(item, result);
  }
  return errAEDescNotFound;
}

OSErr AEPutParamPtr(AppleEvent* event, AEKeyword keyword, DescType typeCode, const void* dataPtr, Size dataSize) {
  AEDesc value;
  if (OSErr err = AECreateDesc(typeCode, dataPtr, dataSize, &value)) return err;
  const OSErr err = AEPutParamDesc(event, keyword, &value);
  AEDisposeDesc(&value);
  return err;
}

// Copies a parameter's bytes straight into the caller's buffer. The actual size is the full
// length, not the copied one: 10 bytes read into a buffer of 4 copy 4 and report 10. A null
// dataPtr therefore asks for type and size alone.
OSErr AEGetParamPtr(const AppleEvent* event, AEKeyword keyword, DescType desiredType, DescType* typeCode, void* dataPtr,
                    Size maximumSize, Size* actualSize) {
  if (typeCode) *typeCode = typeNull;
  if (actualSize) *actualSize = 0;
  if (!event || !event->dataHandle) return errAEDescNotFound;
  for (const auto& [key, item] : event->dataHandle->items) {
    if (key != keyword) continue;
    // A container's bytes are empty, so it is refused even for typeWildCard; AEGetParamDesc is the
    // way to fetch one.
    if (IsContainer(item.descriptorType)) return errAECoercionFail;
    if (desiredType != typeWildCard && desiredType != item.descriptorType) return errAECoercionFail;
    // Stands in for the data of a parameter without storage, which is reported as its type with
    // size 0.
    const std::vector<UInt8> none;
    const auto& bytes = item.dataHandle ? item.dataHandle->bytes : none;
    if (typeCode) *typeCode = item.descriptorType;
    if (actualSize) *actualSize = Size(bytes.size());
    if (dataPtr && maximumSize > 0) std::memcpy(dataPtr, bytes.data(), std::min(bytes.size(), size_t(maximumSize)));
    return noErr;
  }
  return errAEDescNotFound;
}

// Class and ID are fields of the storage, not items, so the parameter getters don't find them.
// Both are given as typeType, four bytes in the machine's own byte order, and only typeType or
// typeWildCard may be asked for.
OSErr AEGetAttributePtr(const AppleEvent* event, AEKeyword keyword, DescType desiredType, DescType* typeCode,
                        void* dataPtr, Size maximumSize, Size* actualSize) {
  if (typeCode) *typeCode = typeNull;
  if (actualSize) *actualSize = 0;
  if (!event || !event->dataHandle || event->descriptorType != typeAppleEvent) return errAENotAppleEvent;
  UInt32 value;
  if (keyword == keyEventClassAttr) {
    value = event->dataHandle->eventClass;
  } else if (keyword == keyEventIDAttr) {
    value = event->dataHandle->eventId;
  } else {
    return errAEDescNotFound;
  }
  if (desiredType != typeWildCard && desiredType != typeType) return errAECoercionFail;
  if (typeCode) *typeCode = typeType;
  if (actualSize) *actualSize = sizeof value;
  if (dataPtr && maximumSize > 0) std::memcpy(dataPtr, &value, std::min(sizeof value, size_t(maximumSize)));
  return noErr;
}
