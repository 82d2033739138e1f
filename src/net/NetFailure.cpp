// SPDX-License-Identifier: GPL-3.0-or-later
#include "NetFailure.h"

#include "LocalizedText.h"

#include <netdb.h>

#include <cerrno>
#include <cstring>

namespace net {
namespace {

std::string Bytes(std::uint64_t count) { return std::to_string(count) + (count == 1 ? " byte" : " bytes"); }

std::string WhatWentWrong(const Failure& failure) {
  switch (failure.problem) {
    case Problem::kCancelled:
      return LocalizedText("Network", "stopped on request");
    case Problem::kUnknownName:
      return LocalizedText("Network", "the name ") + failure.peer + LocalizedText("Network", " does not exist");
    case Problem::kLookup:
      return LocalizedText("Network", "the name ") + failure.peer +
             LocalizedText("Network", " could not be looked up (") + gai_strerror(failure.code) + ")";
    case Problem::kRefused:
      return LocalizedText("Network", "connection refused by ") + failure.peer +
             LocalizedText("Network", " (is the cutter on, and is that its port?)");
    case Problem::kUnreachable:
      return failure.peer + LocalizedText("Network", " cannot be reached (") + std::strerror(failure.code) + ")";
    case Problem::kReset:
      return LocalizedText("Network", "the connection to ") + failure.peer +
             LocalizedText("Network", " was broken off by the cutter");
    case Problem::kSilent:
      return failure.step == Step::kConnect
                 ? LocalizedText("Network", "no answer from ") + failure.peer +
                       LocalizedText("Network", " within the time-out")
                 : failure.peer + LocalizedText("Network", " took nothing more within the time-out");
    case Problem::kOther:
      break;
  }
  if (failure.step == Step::kLookup)
    return LocalizedText("Network", "the name ") + failure.peer +
           LocalizedText("Network", " could not be looked up (") + gai_strerror(failure.code) + ")";
  return LocalizedText("Network", "the connection to ") + failure.peer + LocalizedText("Network", " failed (") +
         std::strerror(failure.code) + ")";
}

}  // namespace

bool Failure::Passing() const {
  return problem == Problem::kLookup || problem == Problem::kRefused || problem == Problem::kUnreachable ||
         (problem == Problem::kSilent && step == Step::kConnect);
}

Failure FailureFromErrno(Step step, int error, std::string peer) {
  Failure failure;
  failure.step = step;
  failure.code = error;
  failure.peer = std::move(peer);
  switch (error) {
    case ECONNREFUSED:
      failure.problem = Problem::kRefused;
      break;
    case EHOSTUNREACH:
    case ENETUNREACH:
    case EHOSTDOWN:
    case ENETDOWN:
    case EADDRNOTAVAIL:
      failure.problem = Problem::kUnreachable;
      break;
    case ECONNRESET:
    case EPIPE:
    case ECONNABORTED:
      failure.problem = Problem::kReset;
      break;
    case ENOTCONN:
      // A connection that was made and is no longer there: a reset that
      // came before this call, whose error an earlier call already took.
      failure.problem = step == Step::kSend || step == Step::kFinish ? Problem::kReset : Problem::kOther;
      break;
    case ETIMEDOUT:
      // The kernel's own give-up: the retransmissions or the SYNs went
      // unanswered.
      failure.problem = step == Step::kConnect ? Problem::kUnreachable : Problem::kSilent;
      break;
    default:
      failure.problem = Problem::kOther;
      break;
  }
  return failure;
}

Failure FailureFromLookup(int gaiCode, int error, std::string name) {
  Failure failure;
  failure.step = Step::kLookup;
  failure.code = gaiCode;
  failure.peer = std::move(name);
  switch (gaiCode) {
    case EAI_NONAME:
#ifdef EAI_NODATA
    case EAI_NODATA:
#endif
#ifdef EAI_ADDRFAMILY
    case EAI_ADDRFAMILY:
#endif
      failure.problem = Problem::kUnknownName;
      break;
    case EAI_AGAIN:
      failure.problem = Problem::kLookup;
      break;
    case EAI_SYSTEM:
      failure.code = EAI_SYSTEM;
      failure.problem = error == ETIMEDOUT ? Problem::kLookup : Problem::kOther;
      break;
    default:
      failure.problem = Problem::kOther;
      break;
  }
  return failure;
}

Failure Cancelled(Step step) {
  Failure failure;
  failure.problem = Problem::kCancelled;
  failure.step = step;
  return failure;
}

std::string Describe(const Failure& failure) {
  std::string text = WhatWentWrong(failure);
  if (failure.step == Step::kSend || failure.step == Step::kFinish)
    text += LocalizedText("Network", "; the cutter acknowledged ") + Bytes(failure.acknowledged) +
            LocalizedText("Network", " of the job");
  return text;
}

}  // namespace net
