// SPDX-License-Identifier: GPL-3.0-or-later
// A number of bytes as the send programs write it for people.
#pragma once

#include <cstdint>
#include <string>

namespace send {

// "12 bytes", "1.5 KiB", "3.2 MiB"
std::string FormatBytes(std::uint64_t bytes);

}  // namespace send
