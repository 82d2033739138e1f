// SPDX-License-Identifier: GPL-3.0-or-later
// The addresses of a cutter's name or address, IPv4 and IPv6, in the order
// the resolver gives them (RFC 6724: the likeliest first).
#pragma once

#include "NetFailure.h"
#include "Pace.h"

#include <sys/socket.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace net {

struct Address {
  sockaddr_storage storage{};
  socklen_t length = 0;
  int family = 0;
  // "127.0.0.1 port 9100", "::1 port 9100"
  std::string Text() const;
};

// True for a name under .invalid, which never exists (RFC 6761): it is
// answered here at once, and no query leaves the machine.
bool IsReservedInvalidName(std::string_view host);

// Looks up `host` (a name, a dotted IPv4 address or an IPv6 address without
// brackets) for `port`. The lookup runs in the background while this waits
// in slices, so a cancel ends it at once and a name server that does not
// answer ends it after the pace's silence. On success fills `addresses` (at
// least one) and returns nullopt.
std::optional<Failure> LookUp(const std::string& host, std::uint16_t port, const Pace& pace,
                              std::vector<Address>& addresses);

}  // namespace net
