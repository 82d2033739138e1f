// SPDX-License-Identifier: GPL-3.0-or-later
// --info's part of the command line: --speed MM/S and --gpgl-step STEP, and
// the one FILE it reads.
#pragma once

#include "SenderOptions.h"

#include <string>
#include <vector>

namespace sender {

bool IsInfoOption(const std::string& arg);
// Takes --speed or --gpgl-step (its value in the same or the next argument);
// false with `error` set when the value is missing or wrong.
bool TakeInfoOption(const std::vector<std::string>& args, size_t& i, SenderOptions& options, std::string& error);
// --info takes one FILE (or -) and none of the sending options.
ParsedOptions CheckInfoOperands(ParsedOptions parsed, SenderOptions options, const std::vector<std::string>& operands);

}  // namespace sender
