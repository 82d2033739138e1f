// SPDX-License-Identifier: GPL-3.0-or-later
// The send programs' network send as the benchmark calls it, apart from the
// socket headers (whose send() clashes with the namespace `send`).
#pragma once

#include <cstdint>
#include <string>

// Sends the file at `path` to 127.0.0.1:`port` as the send programs do;
// empty on success, else the reason.
std::string SendWithTheSendPrograms(const std::string& path, std::uint16_t port);

// The connection alone: the file read with plain read() of 256 KiB and each
// chunk handed to net::TcpConnection::Send, then Finish; no job input.
std::string SendWithTheConnectionAlone(const std::string& path, std::uint16_t port);
