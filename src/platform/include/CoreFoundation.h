// SPDX-License-Identifier: GPL-3.0-or-later
// The CoreFoundation objects the program uses: strings (UTF-8 inside),
// numbers, mutable dictionaries, UUIDs, the run loop and file descriptors
// watched by it.
//
// Objects are reference counted: a Create or Copy call gives one reference,
// CFRelease gives it back. Strings from CFSTR are never freed.
#pragma once

#include "MacTypes.h"

namespace platform::cf {
class Object;
class String;
class Number;
class Dictionary;
class Uuid;
class RunLoop;
class RunLoopSource;
class FileDescriptor;
struct Allocator;
}  // namespace platform::cf

// As on the original system, a type-erased reference; every object behind one
// derives from platform::cf::Object alone.
using CFTypeRef = const void*;
using CFStringRef = const platform::cf::String*;
using CFMutableStringRef = platform::cf::String*;
using CFNumberRef = const platform::cf::Number*;
using CFDictionaryRef = const platform::cf::Dictionary*;
using CFMutableDictionaryRef = platform::cf::Dictionary*;
using CFUUIDRef = const platform::cf::Uuid*;
using CFRunLoopRef = platform::cf::RunLoop*;
using CFRunLoopSourceRef = platform::cf::RunLoopSource*;
using CFAllocatorRef = const platform::cf::Allocator*;
using CFRunLoopMode = CFStringRef;

using CFIndex = long;
using CFTypeID = unsigned long;
using CFStringEncoding = UInt32;
using CFNumberType = CFIndex;

inline constexpr CFAllocatorRef kCFAllocatorDefault = nullptr;

enum : CFStringEncoding {
  kCFStringEncodingMacRoman = 0,
  kCFStringEncodingASCII = 0x0600,
  kCFStringEncodingUTF8 = 0x08000100,
};

enum : CFNumberType {
  kCFNumberSInt8Type = 1,
  kCFNumberSInt16Type = 2,
  kCFNumberSInt32Type = 3,
  kCFNumberSInt64Type = 4,
  kCFNumberShortType = 8,
  kCFNumberIntType = 9,
  kCFNumberLongType = 10,
};

// Base services
void CFRelease(CFTypeRef object);
CFTypeRef CFRetain(CFTypeRef object);
CFTypeID CFGetTypeID(CFTypeRef object);
Boolean CFEqual(CFTypeRef a, CFTypeRef b);

// Strings
CFTypeID CFStringGetTypeID();
// A constant string; the same text gives the same object for the whole run.
CFStringRef CFStringMakeConstantString(const char* text);
#define CFSTR(text) CFStringMakeConstantString("" text "")
// A new string from a NUL-terminated text in `encoding` (ASCII or UTF-8), or
// null when the text is not valid in that encoding.
CFStringRef CFStringCreateWithCString(CFAllocatorRef allocator, const char* text, CFStringEncoding encoding);
// Length in UTF-16 code units.
CFIndex CFStringGetLength(CFStringRef string);
// Copies the whole string with its terminating NUL into `buffer`. False, and
// nothing promised about the buffer, when a character cannot be represented
// in `encoding` or the string and its NUL do not fit in `bufferSize` bytes.
Boolean CFStringGetCString(CFStringRef string, char* buffer, CFIndex bufferSize, CFStringEncoding encoding);

// Numbers
CFTypeID CFNumberGetTypeID();
CFNumberRef CFNumberCreate(CFAllocatorRef allocator, CFNumberType type, const void* value);
// Converts to `type`; false when the value does not fit (the stored value is then cut).
Boolean CFNumberGetValue(CFNumberRef number, CFNumberType type, void* value);

// Dictionaries: keys compared with CFEqual; keys and values are retained.
struct CFDictionaryKeyCallBacks {
  int unused;
};
struct CFDictionaryValueCallBacks {
  int unused;
};
extern const CFDictionaryKeyCallBacks kCFTypeDictionaryKeyCallBacks;
extern const CFDictionaryValueCallBacks kCFTypeDictionaryValueCallBacks;
CFTypeID CFDictionaryGetTypeID();
CFMutableDictionaryRef CFDictionaryCreateMutable(CFAllocatorRef allocator, CFIndex capacity,
                                                 const CFDictionaryKeyCallBacks* keyCallBacks,
                                                 const CFDictionaryValueCallBacks* valueCallBacks);
// Adds the pair only when the key is absent.
void CFDictionaryAddValue(CFMutableDictionaryRef dictionary, const void* key, const void* value);
// Adds the pair or replaces the value of the key.
void CFDictionarySetValue(CFMutableDictionaryRef dictionary, const void* key, const void* value);
// The value of the key, not retained, or null.
const void* CFDictionaryGetValue(CFDictionaryRef dictionary, const void* key);
CFIndex CFDictionaryGetCount(CFDictionaryRef dictionary);

// UUIDs
struct CFUUIDBytes {
  UInt8 byte0, byte1, byte2, byte3, byte4, byte5, byte6, byte7;
  UInt8 byte8, byte9, byte10, byte11, byte12, byte13, byte14, byte15;
};
// The one UUID object with these bytes, never freed.
CFUUIDRef CFUUIDGetConstantUUIDWithBytes(CFAllocatorRef allocator, UInt8 byte0, UInt8 byte1, UInt8 byte2, UInt8 byte3,
                                         UInt8 byte4, UInt8 byte5, UInt8 byte6, UInt8 byte7, UInt8 byte8, UInt8 byte9,
                                         UInt8 byte10, UInt8 byte11, UInt8 byte12, UInt8 byte13, UInt8 byte14,
                                         UInt8 byte15);
CFUUIDBytes CFUUIDGetUUIDBytes(CFUUIDRef uuid);
Boolean CFUUIDBytesEqual(const CFUUIDBytes& a, const CFUUIDBytes& b);

// Run loop: one per thread. Sources added in the default mode are served
// while the thread's run loop runs, which happens inside WaitNextEvent and
// EventAvail (see corefoundation/run_loop.h).
extern const CFRunLoopMode kCFRunLoopDefaultMode;
CFRunLoopRef CFRunLoopGetCurrent();
void CFRunLoopAddSource(CFRunLoopRef runLoop, CFRunLoopSourceRef source, CFRunLoopMode mode);
void CFRunLoopRemoveSource(CFRunLoopRef runLoop, CFRunLoopSourceRef source, CFRunLoopMode mode);
Boolean CFRunLoopContainsSource(CFRunLoopRef runLoop, CFRunLoopSourceRef source, CFRunLoopMode mode);

// Runs the current thread's run loop in `mode` for at most `seconds`, for
// programs without an event loop of their own. With returnAfterSourceHandled
// it returns as soon as one pass has served a source. A signal does not end
// the wait early: callers that watch a flag set by a handler pass short waits.
using CFTimeInterval = double;
using CFRunLoopRunResult = SInt32;
enum : CFRunLoopRunResult {
  kCFRunLoopRunFinished = 1,  // the mode has no sources: nothing to wait for
  kCFRunLoopRunStopped = 2,
  kCFRunLoopRunTimedOut = 3,       // `seconds` passed
  kCFRunLoopRunHandledSource = 4,  // a source ran (only with returnAfterSourceHandled)
};
CFRunLoopRunResult CFRunLoopRunInMode(CFRunLoopMode mode, CFTimeInterval seconds, Boolean returnAfterSourceHandled);

// File descriptors watched by the run loop: the callout runs, on the thread
// whose run loop holds the descriptor's source, once the descriptor is ready
// for what was enabled. Each enabled callback fires once and is then
// disabled until enabled again. The callout may be null: the source's
// serving alone ends a wait that returns after a source was handled
// (WaitNextEvent, CFRunLoopRunInMode).
using CFFileDescriptorRef = platform::cf::FileDescriptor*;
using CFFileDescriptorNativeDescriptor = int;
using CFOptionFlags = unsigned long;
enum : CFOptionFlags {
  kCFFileDescriptorReadCallBack = 1UL << 0,   // readable (or closed at the far end)
  kCFFileDescriptorWriteCallBack = 1UL << 1,  // writable: a serial port's queue has room
};
using CFFileDescriptorCallBack = void (*)(CFFileDescriptorRef descriptor, CFOptionFlags callBackTypes, void* info);
struct CFFileDescriptorContext {
  CFIndex version;  // 0
  void* info;       // handed to the callout
  const void* (*retain)(const void* info);
  void (*release)(const void* info);
  CFStringRef (*copyDescription)(const void* info);
};
// Watches `fd` (not closed unless closeOnInvalidate); null for a negative fd.
CFFileDescriptorRef CFFileDescriptorCreate(CFAllocatorRef allocator, CFFileDescriptorNativeDescriptor fd,
                                           Boolean closeOnInvalidate, CFFileDescriptorCallBack callout,
                                           const CFFileDescriptorContext* context);
void CFFileDescriptorEnableCallBacks(CFFileDescriptorRef descriptor, CFOptionFlags callBackTypes);
void CFFileDescriptorDisableCallBacks(CFFileDescriptorRef descriptor, CFOptionFlags callBackTypes);
// The source to add to a run loop; retained (CFRelease it).
CFRunLoopSourceRef CFFileDescriptorCreateRunLoopSource(CFAllocatorRef allocator, CFFileDescriptorRef descriptor,
                                                       CFIndex order);
// No callout runs after this; the descriptor is closed when it was asked.
void CFFileDescriptorInvalidate(CFFileDescriptorRef descriptor);

// Preferences: values kept for the user between runs, per application, in a
// file of this platform (see platform/preferences_file.h for where and how).
// Values are CFStrings and CFNumbers. Changes stay in memory until
// CFPreferencesAppSynchronize writes them.
using CFPropertyListRef = CFTypeRef;
// The value of `key`, retained (the caller releases it), or null when there
// is none or the stored file could not be used.
CFPropertyListRef CFPreferencesCopyAppValue(CFStringRef key, CFStringRef applicationID);
// Sets the value of `key`; a null value removes it. Values of other types and
// keys the file cannot hold are ignored.
void CFPreferencesSetAppValue(CFStringRef key, CFPropertyListRef value, CFStringRef applicationID);
// Writes the changes made since the last call, if any, replacing the file as
// a whole; with no change, reads the file again. False when the write failed
// (the changes then stay pending) or no place for the file is known.
Boolean CFPreferencesAppSynchronize(CFStringRef applicationID);
