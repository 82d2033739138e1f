// SPDX-License-Identifier: GPL-3.0-or-later
// The compiled catalogues (Qt's .qm format) built into the binary, one for
// each language the program is translated to. The build writes their bytes
// (cmake/translations.cmake); localized_text.cpp picks one.
#pragma once

#include "../private_header.h"

#include <cstddef>
#include <span>
#include <string_view>

namespace platform::text {

struct Catalogue {
  std::string_view language;  // "de"
  const unsigned char* data;
  std::size_t size;
};

std::span<const Catalogue> BuiltInCatalogues();

}  // namespace platform::text
