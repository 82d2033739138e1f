// SPDX-License-Identifier: GPL-3.0-or-later
// FSRefs: a tag and the index of a path in a table that lives for the run.
// The program copies FSRefs by value and never sees the path, so a ref it
// holds names a file the user chose, or a path the program itself named
// through FSPathMakeRef.
#include "toolbox/file_refs.h"

#include <cstring>
#include <filesystem>
#include <vector>

namespace platform::files {
namespace {

constexpr UInt32 kRefTag = FOUR_CHAR_CODE("pfrf");

struct RefContents {
  UInt32 tag;
  UInt32 index;  // into Paths()
};
static_assert(sizeof(RefContents) <= sizeof(FSRef));

std::vector<std::string>& Paths() {
  static std::vector<std::string> paths;
  return paths;
}

}  // namespace

std::optional<FSRef> MakeFileRef(const std::string& path) {
  std::error_code error;
  std::filesystem::path absolute = std::filesystem::absolute(path, error);
  if (error || path.empty()) return std::nullopt;
  std::string normal = absolute.lexically_normal().string();

  auto& paths = Paths();
  UInt32 index = 0;
  while (index < paths.size() && paths[index] != normal) ++index;
  if (index == paths.size()) paths.push_back(std::move(normal));

  FSRef ref{};
  RefContents contents{kRefTag, index};
  std::memcpy(ref.hidden, &contents, sizeof contents);
  return ref;
}

const std::string* PathOfRef(const FSRef* ref) {
  if (ref == nullptr) return nullptr;
  RefContents contents;
  std::memcpy(&contents, ref->hidden, sizeof contents);
  const auto& paths = Paths();
  if (contents.tag != kRefTag || contents.index >= paths.size()) return nullptr;
  return &paths[contents.index];
}

}  // namespace platform::files

OSStatus FSPathMakeRef(const UInt8* path, FSRef* ref, Boolean* isDirectory) {
  if (path == nullptr || ref == nullptr) return paramErr;
  const std::string name(reinterpret_cast<const char*>(path));
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::status(name, error);
  if (name.empty() || error || !std::filesystem::exists(status)) return fnfErr;
  std::optional<FSRef> made = platform::files::MakeFileRef(name);
  if (!made) return fnfErr;
  *ref = *made;
  if (isDirectory != nullptr) *isDirectory = std::filesystem::is_directory(status);
  return noErr;
}

OSStatus FSRefMakePath(const FSRef* ref, UInt8* path, UInt32 maxPathSize) {
  const std::string* name = platform::files::PathOfRef(ref);
  if (name == nullptr || path == nullptr) return paramErr;
  if (name->size() + 1 > maxPathSize) return bdNamErr;
  std::memcpy(path, name->c_str(), name->size() + 1);
  return noErr;
}
