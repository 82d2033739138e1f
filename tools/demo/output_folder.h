// SPDX-License-Identifier: GPL-3.0-or-later
// The folder where the launcher saves what the devices received.
#pragma once

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <span>
#include <string>

namespace demo {

// plotfeed-demo-YYYYMMDD-HHMMSS (local time) in `parent`, with -2, -3, ...
// added when a folder of that name is already there.
std::filesystem::path DefaultFolder(const std::filesystem::path& parent, std::time_t now);

// Makes the folder and its parents if missing. Empty on success, else why not.
std::string MakeFolder(const std::filesystem::path& folder);

// Writes `bytes` to folder/name, replacing the file. Empty on success, else
// why not.
std::string SaveFile(const std::filesystem::path& folder, const std::string& name, std::span<const std::uint8_t> bytes);

}  // namespace demo
