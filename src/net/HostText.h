// SPDX-License-Identifier: GPL-3.0-or-later
// Checks on the text of a cutter's address, without the C library's socket
// headers (see TcpConnection.h).
#pragma once

#include <string>

namespace net {

// True for an IPv6 address as inet_pton takes it (no brackets, no zone).
bool IsIpv6Address(const std::string& text);

}  // namespace net
