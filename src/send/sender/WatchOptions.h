// SPDX-License-Identifier: GPL-3.0-or-later
// The hot folder's part of the command line: --watch FOLDER DEVICE,
// --watch-config FILE, --after-failure and --settle, and the config file that a
// systemd unit names (KEY=VALUE lines, read as text: nothing in it is
// evaluated by a shell).
#pragma once

#include "SenderOptions.h"

#include <string>
#include <vector>

namespace sender {

bool IsWatchOption(const std::string& arg);
// Takes --watch-config, --after-failure or --settle (its value in the same or the
// next argument); false with `error` set when the value is missing or wrong.
bool TakeWatchOption(const std::vector<std::string>& args, size_t& i, SenderOptions& options, std::string& error);
// The operands and options a watch allows, once the whole line is read.
ParsedOptions CheckWatchOperands(ParsedOptions parsed, SenderOptions options, const std::vector<std::string>& operands);

// Fills `options` from the config file `path`:
//   FOLDER=/home/me/cutter      the folder to watch (~/ is the home folder)
//   TARGET=usb:1-1              as DEVICE on the command line
//   BAUD=9600 PARITY=none ...   the line options, as --baud and so on
//   AFTER_FAILURE=continue      as --after-failure
//   SETTLE=2                    as --settle
//   QUIET=yes                   as --quiet
// Blank lines and lines starting with # are skipped; a value may stand in
// double or single quotes, which are taken off and nothing else. False with
// `error` ("FILE:3: unknown key ...") when the file cannot be used.
bool ReadWatchConfig(const std::string& path, SenderOptions& options, std::string& error);

}  // namespace sender
