// SPDX-License-Identifier: GPL-3.0-or-later
#include "NetworkSend.h"

#include "ProgramHooks.h"
#include "SocketWriter.h"
#include "TcpConnection.h"

#include <cerrno>
#include <cstddef>

namespace send {
namespace {

// Large chunks: the kernel's buffer takes megabytes, and each chunk is one
// read, one look at the file and one send (measured: with 64 KiB chunks the
// file's 16 KiB blocks made the loop five system calls a plain loop does not
// make, and it reached 86 % of a plain send() loop on loopback).
constexpr transfer::TransferPace kNetworkPace{256 * 1024, 0};

// The connection's failure as the outcome shows it: the stage from the step
// it failed at, the reason in the medium's words.
void Note(SendOutcome& outcome, const net::Failure& failure) {
  switch (failure.step) {
    case net::Step::kLookup:
    case net::Step::kConnect:
      outcome.stage = SendOutcome::Stage::kOpen;
      break;
    case net::Step::kSend:
      outcome.stage = SendOutcome::Stage::kWrite;
      break;
    case net::Step::kFinish:
      outcome.stage = SendOutcome::Stage::kClose;
      break;
  }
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
  JobSource source(job, hooks);
  SendProgramHooks programHooks(hooks);
  transfer::SocketWriter writer(connection, source, kNetworkPace, programHooks, target.timeout);

  if (auto failure = writer.Open(target.host, target.port)) {
    Note(outcome, *failure);
    return outcome;
  }
  if (hooks.opened) hooks.opened();

  const transfer::SocketResult result = writer.Run();
  if (result.failure) {
    Note(outcome, *result.failure);
    return outcome;
  }
  return ConcludeTransfer(result.transfer, result.transfer.end == transfer::TransferResult::End::kCancelled, noErr);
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
