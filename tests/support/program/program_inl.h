// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "MacMemory.h"

#include <cstring>

namespace plotfeed::testing {

template <typename Record>
Handle MakeList(const std::vector<Record>& records) {
  Handle list = NewHandle(Size(records.size() * sizeof(Record)));
  // The records are copied as raw bytes, so Record must be trivially copyable. An empty list
  // copies nothing, since data() may be null.
  if (list != nullptr && !records.empty()) std::memcpy(*list, records.data(), records.size() * sizeof(Record));
  return list;
}

}  // namespace plotfeed::testing
