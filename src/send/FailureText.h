// SPDX-License-Identifier: GPL-3.0-or-later
// Why a job could not be sent, in the same words as the window's alert.
#pragma once

#include "SendLoop.h"

#include <string>

namespace send {

// "USB cutter Roland-Test Cutter: device not open." and the like; a job that
// could not be read, or whose file changed while it went, names the job
// instead of the device.
std::string DescribeOutcome(const SendOutcome& outcome, const std::string& where, const std::string& jobName);

// "at most " when the outcome's count of what reached the device is only a
// bound, else "".
const char* AtMost(const SendOutcome& outcome);

}  // namespace send
