// SPDX-License-Identifier: GPL-3.0-or-later
// The serial line settings by name, as the command line and device URIs give
// them: each maps to the 1-based item of the window's settings submenus,
// which the serial connection gives its meaning.
#pragma once

#include "SerialTypes.h"

#include <string>
#include <string_view>

namespace send {

// The window's start values: RTS/CTS, 9600 bit/s, 8 data bits, no parity,
// one stop bit.
inline constexpr SerialPortInfoRecord kDefaultLineSettings{1, 13, 4, 1, 1};

// The option names, used alike by `--baud 9600` and `?baud=9600`.
inline constexpr std::string_view kLineOptionNames[] = {"baud", "parity", "data-bits", "stop-bits", "handshake"};

bool IsLineOption(std::string_view name);

// Sets the option `name` from `value`. False, with `error` saying which
// values are allowed, when the name or the value is not one the window offers.
bool SetLineOption(SerialPortInfoRecord& settings, std::string_view name, std::string_view value, std::string& error);

// "baud=9600&parity=none&data-bits=8&stop-bits=1&handshake=rtscts"
std::string LineSettingsQuery(const SerialPortInfoRecord& settings);
// "9600 bit/s, 8 data bits, no parity, 1 stop bit, RTS/CTS" for people.
std::string DescribeLineSettings(const SerialPortInfoRecord& settings);

}  // namespace send
