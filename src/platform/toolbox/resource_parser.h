// SPDX-License-Identifier: GPL-3.0-or-later
// Reads the resource text format (resources/README.md) into a resource set.
#pragma once

#include "../private_header.h"

#include "toolbox/resources.h"

#include <optional>
#include <string>
#include <string_view>

namespace platform::resources {

struct ParseResult {
  std::optional<ResourceSet> resources;
  std::string error;  // "line N: what is wrong" when resources is empty
};

ParseResult Parse(std::string_view text);

}  // namespace platform::resources
