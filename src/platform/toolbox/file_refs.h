// SPDX-License-Identifier: GPL-3.0-or-later
// The files the user chose, as the platform keeps them behind each FSRef.
#pragma once

#include "../private_header.h"

#include "Files.h"

#include <optional>
#include <string>

namespace platform::files {

// The FSRef naming `path` (made absolute and normal first); the same path
// always gives the same FSRef. nullopt when the path cannot be made absolute.
std::optional<FSRef> MakeFileRef(const std::string& path);

// The absolute path behind `ref`, or null when `ref` names no file.
const std::string* PathOfRef(const FSRef* ref);

}  // namespace platform::files
