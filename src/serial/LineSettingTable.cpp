// SPDX-License-Identifier: GPL-3.0-or-later
#include "LineSettingTable.h"

#include <cstring>
#include <iterator>

namespace {

#define LINE_SETTING(kind, menuText, value, name, words, speed) {k##kind##Setting, 0, menuText, value, name, words},
constexpr LineSettingRow kUnnumbered[] = {
#include "LineSettingRows.def"
};
#undef LINE_SETTING

// The rows with their items: each row's place within its kind, from 1.
struct NumberedRows {
  LineSettingRow rows[std::size(kUnnumbered)];
  constexpr NumberedRows() : rows() {
    SInt8 next[kHandshakeSetting + 1] = {};
    for (std::size_t i = 0; i < std::size(kUnnumbered); ++i) {
      rows[i] = kUnnumbered[i];
      rows[i].item = ++next[rows[i].kind];
    }
  }
};
constexpr NumberedRows kRows;

constexpr SInt8 ItemOf(LineSettingKind kind, std::string_view name) {
  for (const LineSettingRow& row : kRows.rows)
    if (row.kind == kind && std::string_view(row.name) == name) return row.item;
  return 0;
}

constexpr SInt8 CountOf(LineSettingKind kind) {
  SInt8 count = 0;
  for (const LineSettingRow& row : kRows.rows) count += row.kind == kind;
  return count;
}

constexpr LineSettingKindInfo kKinds[] = {
    {kBaudRateSetting, "baud", &SerialPortInfoRecord::baudRate, ItemOf(kBaudRateSetting, "9600"),
     ItemOf(kBaudRateSetting, "9600")},
    {kParitySetting, "parity", &SerialPortInfoRecord::parity, ItemOf(kParitySetting, "none"),
     ItemOf(kParitySetting, "none")},
    {kDataBitsSetting, "data-bits", &SerialPortInfoRecord::dataBits, ItemOf(kDataBitsSetting, "8"),
     ItemOf(kDataBitsSetting, "8")},
    {kStopBitsSetting, "stop-bits", &SerialPortInfoRecord::stopBits, ItemOf(kStopBitsSetting, "1"),
     ItemOf(kStopBitsSetting, "1")},
    {kHandshakeSetting, "handshake", &SerialPortInfoRecord::handshake, ItemOf(kHandshakeSetting, "rtscts"), 0},
};

constexpr bool KindsInOrder() {
  for (std::size_t i = 0; i < std::size(kKinds); ++i)
    if (kKinds[i].kind != LineSettingKind(i)) return false;
  return std::size(kKinds) == kHandshakeSetting + 1;
}
static_assert(KindsInOrder());

constexpr bool StartsAsTheRecordSays() {
  for (const LineSettingKindInfo& kind : kKinds)
    if (kStartLineSettings.*kind.field != kind.startItem) return false;
  return true;
}
static_assert(StartsAsTheRecordSays());

// The item constants the program's code names agree with the rows.
static_assert(ItemOf(kHandshakeSetting, "rtscts") == kHardwareHandshakeItem);
static_assert(ItemOf(kHandshakeSetting, "xonxoff") == kSoftwareHandshakeItem);
static_assert(ItemOf(kHandshakeSetting, "none") == kNoHandshakeItem);
static_assert(ItemOf(kBaudRateSetting, "9600") == kDefaultBaudItem);
static_assert(CountOf(kBaudRateSetting) == kLastBaudItem);
static_assert(ItemOf(kParitySetting, "odd") == kOddParityItem);
static_assert(ItemOf(kParitySetting, "even") == kEvenParityItem);
static_assert(ItemOf(kDataBitsSetting, "5") == kFiveDataBitsItem);
static_assert(ItemOf(kDataBitsSetting, "8") == kEightDataBitsItem);
static_assert(ItemOf(kStopBitsSetting, "2") == kTwoStopBitsItem);

}  // namespace

std::span<const LineSettingRow> LineSettingRows() { return kRows.rows; }

std::span<const LineSettingKindInfo> LineSettingKinds() { return kKinds; }

const LineSettingKindInfo& LineSettingKindOf(LineSettingKind kind) { return kKinds[kind]; }

const LineSettingRow* FindLineSetting(LineSettingKind kind, SInt8 item) {
  for (const LineSettingRow& row : kRows.rows)
    if (row.kind == kind && row.item == item) return &row;
  return nullptr;
}

const LineSettingRow* LineSettingInEffect(LineSettingKind kind, SInt8 item) {
  const LineSettingRow* row = FindLineSetting(kind, item);
  return row != nullptr ? row : FindLineSetting(kind, kKinds[kind].fallbackItem);
}

const LineSettingRow* FindLineSettingByName(LineSettingKind kind, std::string_view name) {
  for (const LineSettingRow& row : kRows.rows)
    if (row.kind == kind && name == row.name) return &row;
  return nullptr;
}
