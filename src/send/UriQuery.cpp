// SPDX-License-Identifier: GPL-3.0-or-later
#include "UriQuery.h"

#include "LocalizedText.h"

namespace send {

std::optional<UriPathAndQuery> SplitUriQuery(std::string_view rest, std::string& error) {
  if (rest.find('#') != std::string_view::npos) {
    error = LocalizedText("Options", "a device URI has no fragment (#)");
    return std::nullopt;
  }
  UriPathAndQuery parts;
  parts.path = rest;
  if (const size_t mark = rest.find('?'); mark != std::string_view::npos) {
    parts.path = rest.substr(0, mark);
    parts.hasQuery = true;
    parts.query = rest.substr(mark + 1);
  }
  return parts;
}

}  // namespace send
