// SPDX-License-Identifier: GPL-3.0-or-later
#include "SocketWriter.h"

#include <algorithm>
#include <cstddef>
#include <span>

namespace transfer {

SocketWriter::SocketWriter(net::TcpConnection& connection, ByteSource& source, const TransferPace& pace,
                           TransferHooks& hooks, std::chrono::milliseconds silence)
    : connection_(connection), source_(source), hooks_(hooks), buffer_(std::max<size_t>(pace.chunkSize, 1)) {
  pace_.cancelled = [this] { return Stopped(); };
  pace_.waiting = [this] { Waiting(); };
  pace_.silence = silence;
}

bool SocketWriter::Stopped() { return stop_ || (stop_ = hooks_.Cancelled()); }

void SocketWriter::Report(bool started) {
  count_.handedOver = connection_.Written();
  count_.reached = connection_.Acknowledged();
  if (!started && count_.reached == reported_) return;
  reported_ = count_.reached;
  if (hooks_.Moved(count_, started)) stop_ = true;
}

void SocketWriter::Waiting() {
  // The connection has just looked at its queue and waited its slice.
  Report(false);
  DeviceWait wait;
  wait.fd = connection_.FileDescriptor();
  wait.waited = true;
  if (!stop_ && hooks_.WaitForDevice(wait)) stop_ = true;
}

std::optional<net::Failure> SocketWriter::Open(const std::string& host, std::uint16_t port) {
  return connection_.Open(host, port, pace_);
}

SocketResult SocketWriter::Stop(TransferResult::End end, SInt32 code) {
  // What went stays with the cutter as the other media leave it; the reset
  // drops the rest of the queue.
  connection_.Sample();
  connection_.Abort();
  SocketResult result;
  result.transfer.end = end;
  result.transfer.code = code;
  result.transfer.count = {connection_.Written(), connection_.Acknowledged()};
  return result;
}

SocketResult SocketWriter::Failed(const net::Failure& failure, std::uint64_t written) {
  // The connection has closed itself, with a reset.
  SocketResult result;
  result.transfer.count = {written, failure.acknowledged};
  if (failure.problem == net::Problem::kCancelled) {
    result.transfer.end = TransferResult::End::kCancelled;
  } else {
    result.transfer.end = TransferResult::End::kWrite;
    result.failure = failure;
  }
  return result;
}

SocketResult SocketWriter::Run() {
  for (;;) {
    if (Stopped()) return Stop(TransferResult::End::kCancelled, 0);
    const long got = source_.Read(buffer_.data(), buffer_.size());
    // A read that waited on a pipe may have ended on the cancel.
    if (Stopped()) return Stop(TransferResult::End::kCancelled, 0);
    if (got == ByteSource::kChanged) return Stop(TransferResult::End::kChanged, 0);
    if (got < 0) return Stop(TransferResult::End::kSource, SInt32(-got));
    if (got == 0) break;
    if (auto failure = connection_.Send(std::as_bytes(std::span(buffer_.data(), size_t(got))), pace_))
      return Failed(*failure, connection_.Written());
    Report(true);
  }

  const std::uint64_t written = connection_.Written();
  if (auto failure = connection_.Finish(pace_)) return Failed(*failure, written);
  // Every byte and the end acknowledged.
  count_ = {written, written};
  if (written != reported_) {
    reported_ = written;
    hooks_.Moved(count_, false);
  }
  SocketResult result;
  result.transfer.count = count_;
  return result;
}

}  // namespace transfer
