// SPDX-License-Identifier: GPL-3.0-or-later
// The rows of LineSettingRows.def, and the five kinds of setting they belong
// to. A SerialPortInfoRecord holds, for each kind, the 1-based item of its
// row; everything that gives an item a meaning asks here.
#pragma once

#include "SerialTypes.h"

#include <span>
#include <string_view>

// In the order in which URIs and the settings file write them.
enum LineSettingKind : SInt8 {
  kBaudRateSetting,
  kParitySetting,
  kDataBitsSetting,
  kStopBitsSetting,
  kHandshakeSetting,
};

struct LineSettingRow {
  LineSettingKind kind;
  SInt8 item;  // 1-based, in menu order within its kind
  const char* menuText;
  long value;
  const char* name;
  const char* words;
};

struct LineSettingKindInfo {
  LineSettingKind kind;
  const char* name;                    // the option and URI key: "baud", "parity", ...
  SInt8 SerialPortInfoRecord::*field;  // where a record keeps the item
  SInt8 startItem;                     // the item the program starts with
  // The item the port set-up uses for an item outside the rows; 0 for the
  // handshake, which is then left as the port has it.
  SInt8 fallbackItem;
};

// Every row, in the order of LineSettingRows.def (menu order within a kind).
std::span<const LineSettingRow> LineSettingRows();
// The five kinds, in the order of LineSettingKind.
std::span<const LineSettingKindInfo> LineSettingKinds();
const LineSettingKindInfo& LineSettingKindOf(LineSettingKind kind);

// The row of `item`, or null when the kind has no such item.
const LineSettingRow* FindLineSetting(LineSettingKind kind, SInt8 item);
// The row the port set-up uses for `item`: its own, or the kind's fallback;
// null only for a handshake item outside the rows.
const LineSettingRow* LineSettingInEffect(LineSettingKind kind, SInt8 item);
// The row named `name` ("9600", "odd", "rtscts"), or null.
const LineSettingRow* FindLineSettingByName(LineSettingKind kind, std::string_view name);

// What the program starts with: RTS/CTS, 9600 bit/s, 8 data bits, no
// parity, one stop bit (the kinds' start items; the table checks that).
inline constexpr SerialPortInfoRecord kStartLineSettings{kHardwareHandshakeItem, kDefaultBaudItem, kEightDataBitsItem,
                                                         kNoParityItem, kOneStopBitItem};
