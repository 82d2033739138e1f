// SPDX-License-Identifier: GPL-3.0-or-later
#include "output_folder.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <system_error>

namespace demo {

std::filesystem::path DefaultFolder(const std::filesystem::path& parent, std::time_t now) {
  std::tm local{};
  localtime_r(&now, &local);
  char name[64];
  std::strftime(name, sizeof name, "plotfeed-demo-%Y%m%d-%H%M%S", &local);
  // Two runs in the same second get folders of their own.
  std::filesystem::path folder = parent / name;
  // With an error code, exists() returns false when it cannot look, so the loop ends instead of
  // throwing, and MakeFolder() is left to report the trouble.
  std::error_code error;
  for (int n = 2; std::filesystem::exists(folder, error); ++n)
    folder = parent / (std::string(name) + "-" + std::to_string(n));
  return folder;
}

// A folder that is already there is no error, so a folder named with --output can be used again
// and keeps its other files.
std::string MakeFolder(const std::filesystem::path& folder) {
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) return folder.string() + ": " + error.message();
  if (!std::filesystem::is_directory(folder, error)) return folder.string() + ": not a folder";
  return {};
}

std::string SaveFile(const std::filesystem::path& folder, const std::string& name,
                     std::span<const std::uint8_t> bytes) {
  const std::filesystem::path path = folder / name;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (out) out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // Closing flushes what is still buffered, so a full disk may show up only here; the stream must
  // be tested after it. Empty input still leaves an empty file.
  out.close();
  if (!out) return path.string() + ": " + std::strerror(errno);
  return {};
}

}  // namespace demo
