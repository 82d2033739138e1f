// SPDX-License-Identifier: GPL-3.0-or-later
// One raw TCP connection to a network cutter, for one job.
//
// Every wait is a poll() in short slices, between which the pace's cancel is
// asked; a cancel (or the end of the object before Finish succeeded) closes
// the connection at once with a reset, so that what the kernel still holds
// for the cutter is dropped rather than trickled out after the job stopped.
//
// What the cutter has: the bytes written minus what the socket still holds
// (SIOCOUTQ, the bytes not yet acknowledged), sampled at every step; after
// a reset the kernel forgets its queue, so a failure reports the last
// count seen, which the cutter had surely acknowledged.
//
// This header includes no socket header of the C library: its send() would
// clash with the send programs' namespace of that name.
#pragma once

#include "NetFailure.h"
#include "Pace.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace net {

struct Address;  // Lookup.h

class TcpConnection {
 public:
  TcpConnection() = default;
  ~TcpConnection();
  TcpConnection(TcpConnection&& other) noexcept;
  TcpConnection& operator=(TcpConnection&& other) noexcept;
  TcpConnection(const TcpConnection&) = delete;
  TcpConnection& operator=(const TcpConnection&) = delete;

  // Looks `host` up and connects to its addresses in turn until one
  // answers; each may take the pace's silence. On failure says why for the
  // last address tried.
  std::optional<Failure> Open(const std::string& host, std::uint16_t port, const Pace& pace);
  // Connects to one address.
  std::optional<Failure> Connect(const Address& address, const Pace& pace);

  // Hands all of `bytes` to the kernel, waiting while its buffer is full.
  // Fails when the cutter breaks the connection off or acknowledges
  // nothing for the silence.
  std::optional<Failure> Send(std::span<const std::byte> bytes, const Pace& pace);

  // After the last byte: shuts the sending side and waits until the cutter
  // has acknowledged every byte (and the end), or fails as Send does. The
  // connection is then closed.
  std::optional<Failure> Finish(const Pace& pace);

  // Closes at once with a reset; what the kernel still held is dropped.
  void Abort();

  bool IsOpen() const { return fd_ >= 0; }
  std::uint64_t Written() const { return written_; }
  // Bytes the cutter has acknowledged, as of the last look.
  std::uint64_t Acknowledged() const { return acknowledged_; }
  // Looks at the socket's queue again; returns Acknowledged().
  std::uint64_t Sample();
  const std::string& Peer() const { return peer_; }
  int FileDescriptor() const { return fd_; }

 private:
  // Reads and drops what the cutter sends (status bytes): a peer whose data
  // is never read would keep poll() waking. Notes when it has ended its side.
  void DropIncoming();
  Failure Fail(Step step, int error);
  // The socket's pending error (SO_ERROR), or `fallback`.
  int PendingError(int fallback) const;

  int fd_ = -1;
  std::string peer_;
  std::uint64_t written_ = 0;
  std::uint64_t acknowledged_ = 0;
  bool shut_ = false;       // the sending side is shut (the end is queued)
  bool peerEnded_ = false;  // the cutter ended its sending side
};

}  // namespace net
