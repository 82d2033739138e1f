// SPDX-License-Identifier: GPL-3.0-or-later
#include "NetworkSend.h"

#include "TcpConnection.h"

#include <cerrno>
#include <cstddef>
#include <span>

namespace send {
namespace {

// Large chunks: the kernel's buffer takes megabytes, and each chunk is one
// read, one look at the file and one send (measured: with 64 KiB chunks the
// file's 16 KiB blocks made the loop five system calls a plain loop does not
// make, and it reached 86 % of a plain send() loop on loopback).
constexpr size_t kNetworkChunkSize = 256 * 1024;

// The lookup's and the connection's failure as the outcome shows it.
void Note(SendOutcome& outcome, SendOutcome::Stage stage, const net::Failure& failure) {
  outcome.stage = stage;
  outcome.sent = failure.acknowledged;
  outcome.reason = net::Describe(failure);
  if (failure.step != net::Step::kLookup)
    outcome.code = failure.code;
  else
    outcome.code = failure.problem == net::Problem::kUnknownName ? ENXIO
                   : failure.problem == net::Problem::kLookup    ? EAGAIN
                                                                 : EIO;
  if (failure.problem == net::Problem::kCancelled) {
    outcome.stage = SendOutcome::Stage::kCancelled;
    outcome.code = 0;
    outcome.reason.clear();
  }
}

}  // namespace

SendOutcome SendToNetworkCutter(const NetworkTarget& target, JobInput& job, const SendHooks& hooks) {
  SendOutcome outcome;
  net::TcpConnection connection;
  std::uint64_t reported = 0;
  // Send, and each wait before it calls the hook, has just looked at the
  // socket's queue.
  const auto report = [&] {
    const std::uint64_t acknowledged = connection.Acknowledged();
    if (acknowledged != reported && hooks.progress) hooks.progress(reported = acknowledged);
  };
  net::Pace pace;
  pace.cancelled = hooks.cancelled;
  pace.silence = target.timeout;
  pace.waiting = [&] {
    report();
    if (hooks.waiting) hooks.waiting();
  };

  if (auto failure = connection.Open(target.host, target.port, pace)) {
    Note(outcome, SendOutcome::Stage::kOpen, *failure);
    return outcome;
  }
  if (hooks.opened) hooks.opened();

  static std::byte buffer[kNetworkChunkSize];
  const std::function<bool()> cancel = [&] { return pace.Cancelled(); };
  for (;;) {
    bool endOfCopy = false;
    const long got = job.ReadChunk(reinterpret_cast<unsigned char*>(buffer), sizeof buffer, cancel, endOfCopy);
    if (pace.Cancelled()) {
      outcome.sent = connection.Sample();
      connection.Abort();
      outcome.stage = SendOutcome::Stage::kCancelled;
      return outcome;
    }
    if (got == JobInput::kFileChanged || got < 0) {
      // What went stays with the cutter as the other media leave it; the
      // connection is broken off so that the rest of the queue is dropped.
      outcome.sent = connection.Sample();
      connection.Abort();
      outcome.stage = got == JobInput::kFileChanged ? SendOutcome::Stage::kChanged : SendOutcome::Stage::kRead;
      outcome.code = got == JobInput::kFileChanged ? 0 : SInt32(-got);
      return outcome;
    }
    if (got == 0) break;
    if (auto failure = connection.Send(std::span<const std::byte>(buffer, size_t(got)), pace)) {
      Note(outcome, SendOutcome::Stage::kWrite, *failure);
      return outcome;
    }
    report();
  }
  const std::uint64_t written = connection.Written();
  if (auto failure = connection.Finish(pace)) {
    Note(outcome, SendOutcome::Stage::kClose, *failure);
    return outcome;
  }
  outcome.sent = written;
  if (written != reported && hooks.progress) hooks.progress(written);
  return outcome;
}

bool IsPassingNetworkFailure(const SendOutcome& outcome) {
  if (outcome.stage != SendOutcome::Stage::kOpen) return false;
  switch (outcome.code) {
    case ECONNREFUSED:
    case EHOSTUNREACH:
    case ENETUNREACH:
    case EHOSTDOWN:
    case ENETDOWN:
    case ETIMEDOUT:
    case EAGAIN:
      return true;
    default:
      return false;
  }
}

SendOutcome SendToDevice(const CatalogEntry& device, const SerialPortInfoRecord& line, JobInput& job,
                         const SendHooks& hooks) {
  switch (device.kind) {
    case CatalogEntry::Kind::kSerial:
      return SendToSerialPort(device.serialRecord, line, job, hooks);
    case CatalogEntry::Kind::kUsb:
      return SendToCutter(device.usbRecord, job, hooks);
    case CatalogEntry::Kind::kNetwork:
      break;
  }
  return SendToNetworkCutter({device.host, device.port, device.timeout}, job, hooks);
}

}  // namespace send
