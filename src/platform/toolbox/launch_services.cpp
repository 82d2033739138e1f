// SPDX-License-Identifier: GPL-3.0-or-later
// Display names: the file name people see, taken from the chosen path.
#include "LaunchServices.h"

#include "ShownText.h"

#include "corefoundation/cf_object.h"
#include "toolbox/file_refs.h"

#include <filesystem>
#include <new>

OSStatus LSCopyDisplayNameForRef(const FSRef* inRef, CFStringRef* outDisplayName) {
  if (outDisplayName == nullptr) return paramErr;
  *outDisplayName = nullptr;
  const std::string* path = platform::files::PathOfRef(inRef);
  if (path == nullptr) return paramErr;
  std::string name = std::filesystem::path(*path).filename().string();
  // File names are bytes, and anyone who can write into a folder chooses
  // them: what is shown is text with its controls written out.
  auto* display = new (std::nothrow) platform::cf::String(ShownText(name));
  if (display == nullptr) return memFullErr;
  *outDisplayName = display;
  return noErr;
}
