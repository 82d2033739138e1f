// SPDX-License-Identifier: GPL-3.0-or-later
// A cutter that another program holds is tried again a few times before
// its open gives up; the programs without a window say why the job waits
// from the first busy answer on, between two attempts.
#pragma once

#include "MacTypes.h"

#include <functional>
#include <string>

namespace send {

// "The job: USB cutter Roland-GS-24 is in use by another program ...": the
// words a failed open gives for a busy cutter.
std::string DescribeBusyCutter(const std::string& where, const std::string& jobName);

// While one stands, WaitForBusyCutter calls `notice` first. One at a time:
// a program opens one cutter at a time.
class BusyNoticeScope {
 public:
  explicit BusyNoticeScope(std::function<void()>& notice);
  ~BusyNoticeScope();
  BusyNoticeScope(const BusyNoticeScope&) = delete;
  BusyNoticeScope& operator=(const BusyNoticeScope&) = delete;
};

// The wait between two attempts to open a busy cutter, with Delay's
// arguments: the standing scope's notice, then DelayUnlessCancelled.
void WaitForBusyCutter(UInt32 numTicks, UInt32* finalTicks);

}  // namespace send
