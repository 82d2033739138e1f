// SPDX-License-Identifier: GPL-3.0-or-later
#include "BusyNotice.h"

#include "CancelSignals.h"
#include "FailureText.h"
#include "IOReturn.h"

namespace send {
namespace {

// Set only while a job opens a cutter: the open's retry wait has no room
// for it otherwise.
std::function<void()>* sBusyNotice = nullptr;

}  // namespace

std::string DescribeBusyCutter(const std::string& where, const std::string& jobName) {
  SendOutcome busy;
  busy.stage = SendOutcome::Stage::kOpen;
  busy.code = kIOReturnExclusiveAccess;
  return DescribeOutcome(busy, where, jobName);
}

BusyNoticeScope::BusyNoticeScope(std::function<void()>& notice) { sBusyNotice = &notice; }

BusyNoticeScope::~BusyNoticeScope() { sBusyNotice = nullptr; }

void WaitForBusyCutter(UInt32 numTicks, UInt32* finalTicks) {
  if (sBusyNotice && *sBusyNotice) (*sBusyNotice)();
  DelayUnlessCancelled(numTicks, finalTicks);
}

}  // namespace send
