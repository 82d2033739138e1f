// SPDX-License-Identifier: GPL-3.0-or-later
// The serial line settings by name, as the command line and device URIs give
// them: each maps to the 1-based item of the window's settings submenus,
// which the serial connection gives its meaning.
#pragma once

#include "LineSettingTable.h"

#include <string>
#include <string_view>
#include <vector>

namespace send {

// The window's start values: RTS/CTS, 9600 bit/s, 8 data bits, no parity,
// one stop bit.
inline constexpr SerialPortInfoRecord kDefaultLineSettings = kStartLineSettings;

// The option names ("baud", "parity", "data-bits", "stop-bits",
// "handshake") are used alike by `--baud 9600` and `?baud=9600`.
bool IsLineOption(std::string_view name);
// The values the option takes, in menu order; and the one the program
// starts with.
std::vector<std::string> LineOptionValues(std::string_view name);
std::string LineOptionStart(std::string_view name);

// Sets the option `name` from `value`. False, with `error` saying which
// values are allowed, when the name or the value is not one the window offers.
bool SetLineOption(SerialPortInfoRecord& settings, std::string_view name, std::string_view value, std::string& error);

// "baud=9600&parity=none&data-bits=8&stop-bits=1&handshake=rtscts"
std::string LineSettingsQuery(const SerialPortInfoRecord& settings);
// "9600 baud, 8 data bits, no parity, 1 stop bit, RTS/CTS" for people, in
// the words of the window's status line.
std::string DescribeLineSettings(const SerialPortInfoRecord& settings);

}  // namespace send
