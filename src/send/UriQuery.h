// SPDX-License-Identifier: GPL-3.0-or-later
// The end of a device URI, shared by its two schemes: no fragment, and the
// query after the first '?' kept apart from the path before it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace send {

struct UriPathAndQuery {
  std::string_view path;
  // "?" alone is a query too, an empty one: the caller refuses it as it
  // refuses any other query it cannot read.
  bool hasQuery = false;
  std::string_view query;
};

// Splits `rest` (a URI after its scheme) at its first '?'. On a fragment
// returns nullopt and says why in `error`.
std::optional<UriPathAndQuery> SplitUriQuery(std::string_view rest, std::string& error);

}  // namespace send
