// SPDX-License-Identifier: GPL-3.0-or-later
#include "FailureText.h"

#include "LocalizedText.h"

#include "ByteCount.h"
#include "SendFailure.h"

#include <cstring>

namespace send {

std::string DescribeOutcome(const SendOutcome& outcome, const std::string& where, const std::string& jobName) {
  if (outcome.stage == SendOutcome::Stage::kRead)
    return jobName + LocalizedText("Sender", ": cannot be read: ") + std::strerror(int(outcome.code)) + ".";
  if (outcome.stage == SendOutcome::Stage::kChanged)
    return jobName + LocalizedText("Sender", " changed while it was being sent: the cutter has ") + AtMost(outcome) +
           FormatBytes(outcome.sent) + LocalizedText("Sender", " of it.");
  if (!outcome.reason.empty()) return where + ": " + outcome.reason + ".";
  Str255 line;
  DescribeSendFailure(outcome.code, where.c_str(), line);
  return std::string(reinterpret_cast<const char*>(line + 1), line[0]);
}

const char* AtMost(const SendOutcome& outcome) { return outcome.sentAtMost ? LocalizedText("Sender", "at most ") : ""; }

}  // namespace send
