// SPDX-License-Identifier: GPL-3.0-or-later
// Why a network job stopped. The socket calls' errno (and getaddrinfo's
// codes) are turned into a Problem in one place, FailureFromErrno and
// FailureFromLookup; everything above works with the Problem and the words
// Describe gives it.
#pragma once

#include <cstdint>
#include <string>

namespace net {

enum class Step {
  kLookup,   // the cutter's name was being looked up
  kConnect,  // the connection was being made
  kSend,     // the job was going out
  kFinish,   // every byte was written; the cutter had not acknowledged them all
};

enum class Problem {
  kCancelled,    // stopped on request
  kUnknownName,  // the name does not exist
  kLookup,       // the lookup failed for now (no answer from the name server)
  kRefused,      // nothing listens on that port
  kUnreachable,  // no route to the cutter or its network
  kReset,        // the cutter broke the connection off
  kSilent,       // the cutter took nothing for the whole time-out
  kOther,        // anything else; `code` says what
};

struct Failure {
  Problem problem = Problem::kOther;
  Step step = Step::kConnect;
  int code = 0;                    // the errno, or getaddrinfo's code in the lookup
  std::string peer;                // "192.0.2.7 port 9100", or the name in the lookup
  std::uint64_t acknowledged = 0;  // bytes of the job the cutter confirmed

  // True for a failure that goes away by itself: a cutter switched off or
  // not yet on the network, a name server that did not answer.
  bool Passing() const;
};

Failure FailureFromErrno(Step step, int error, std::string peer);
Failure FailureFromLookup(int gaiCode, int error, std::string name);
Failure Cancelled(Step step);

// "connection refused by 127.0.0.1 port 9100", "the name cutter.invalid
// does not exist", "192.0.2.7 port 9100 took nothing more within the
// time-out; the cutter acknowledged 1249280 bytes of the job": lower case,
// without a full stop; the count exact, for the program to show as it likes.
std::string Describe(const Failure& failure);

}  // namespace net
