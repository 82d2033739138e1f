// SPDX-License-Identifier: GPL-3.0-or-later
// The one socket writer of every program: the job from a byte source to a
// network cutter over one raw TCP connection (src/net), the bytes as they
// are (no USB fill), a chunk at a time.
//
// The connection waits in poll() itself (for room in the kernel's buffer,
// and after the last byte for the cutter's acknowledgements, which wake no
// poll()); between its waits it hears the program's hooks: the cancel check,
// and the wait hook with `DeviceWait::waited` set, so that a program's hook
// does its own part of a wait and no second one.
//
// What reached the cutter is what it acknowledged: the bytes written less
// the socket's unacknowledged queue (SIOCOUTQ). The job is done only when
// the sending side is shut and that queue, the end included, is empty. A
// cancel, a hook that asks to stop, a source that fails and any failure
// close the connection at once with a reset, so that the kernel drops what
// it still held rather than trickling it to the cutter.
#pragma once

#include "ByteSource.h"
#include "NetFailure.h"
#include "TcpConnection.h"
#include "TransferHooks.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace transfer {

struct SocketResult {
  // kDone, kSource, kChanged, kCancelled as for the other media; kWrite for
  // a connection that broke or went silent, with `failure` saying why and
  // at which step (the send, or the wait for the last acknowledgements).
  TransferResult transfer;
  std::optional<net::Failure> failure;
};

class SocketWriter {
 public:
  // `silence`: the longest time the cutter may take nothing (zero: the
  // connection's default); a cutter that pauses while it cuts keeps its
  // window shut for minutes, which is no failure while bytes still drain.
  SocketWriter(net::TcpConnection& connection, ByteSource& source, const TransferPace& pace, TransferHooks& hooks,
               std::chrono::milliseconds silence);

  // Looks `host` up and connects; nothing of the source is read. A cancel
  // is a failure of Problem::kCancelled.
  std::optional<net::Failure> Open(const std::string& host, std::uint16_t port);

  // Sends until the source has all gone and the cutter acknowledged it, a
  // read failed, the connection failed or a hook asked to stop. The
  // connection is closed afterwards in every case.
  SocketResult Run();

 private:
  bool Stopped();
  void Waiting();
  // Tells the hooks what the cutter acknowledged, when that moved.
  void Report(bool started);
  SocketResult Stop(TransferResult::End end, SInt32 code);
  SocketResult Failed(const net::Failure& failure, std::uint64_t written);

  net::TcpConnection& connection_;
  ByteSource& source_;
  TransferHooks& hooks_;
  net::Pace pace_;
  std::vector<unsigned char> buffer_;
  TransferCount count_;
  std::uint64_t reported_ = 0;
  bool stop_ = false;  // a hook asked to stop from a call that cannot say so
};

}  // namespace transfer
