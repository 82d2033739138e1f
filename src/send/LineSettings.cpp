// SPDX-License-Identifier: GPL-3.0-or-later
#include "LineSettings.h"

#include "LocalizedText.h"

#include "LineSettingTable.h"

namespace send {
namespace {

const LineSettingKindInfo* FindKind(std::string_view name) {
  for (const LineSettingKindInfo& kind : LineSettingKinds())
    if (name == kind.name) return &kind;
  return nullptr;
}

// The row an item is taken as: an item outside the rows is shown as the row
// the connection falls back to, and a handshake item outside them (left as
// the port has it) as the start value.
const LineSettingRow& RowFor(const SerialPortInfoRecord& settings, const LineSettingKindInfo& kind) {
  const LineSettingRow* row = LineSettingInEffect(kind.kind, settings.*kind.field);
  return row != nullptr ? *row : *FindLineSetting(kind.kind, kind.startItem);
}

}  // namespace

bool IsLineOption(std::string_view name) { return FindKind(name) != nullptr; }

bool SetLineOption(SerialPortInfoRecord& settings, std::string_view name, std::string_view value, std::string& error) {
  const LineSettingKindInfo* kind = FindKind(name);
  if (!kind) {
    error = LocalizedText("Options", "unknown line setting \"") + std::string(name) + "\"";
    return false;
  }
  if (const LineSettingRow* row = FindLineSettingByName(kind->kind, value)) {
    settings.*kind->field = row->item;
    return true;
  }
  error = LocalizedText("Options", "invalid ") + std::string(name) + " \"" + std::string(value) +
          LocalizedText("Options", "\" (one of:");
  for (const std::string& offered : LineOptionValues(name)) error += " " + offered;
  error += ")";
  return false;
}

std::vector<std::string> LineOptionValues(std::string_view name) {
  std::vector<std::string> values;
  if (const LineSettingKindInfo* kind = FindKind(name))
    for (const LineSettingRow& row : LineSettingRows())
      if (row.kind == kind->kind) values.emplace_back(row.name);
  return values;
}

std::string LineOptionStart(std::string_view name) {
  const LineSettingKindInfo* kind = FindKind(name);
  return kind != nullptr ? FindLineSetting(kind->kind, kind->startItem)->name : "";
}

std::string LineSettingsQuery(const SerialPortInfoRecord& settings) {
  std::string query;
  for (const LineSettingKindInfo& kind : LineSettingKinds()) {
    if (!query.empty()) query += '&';
    query += std::string(kind.name) + "=" + RowFor(settings, kind).name;
  }
  return query;
}

std::string DescribeLineSettings(const SerialPortInfoRecord& settings) {
  std::string words;
  for (LineSettingKind kind :
       {kBaudRateSetting, kDataBitsSetting, kParitySetting, kStopBitsSetting, kHandshakeSetting}) {
    if (!words.empty()) words += ", ";
    words += RowFor(settings, LineSettingKindOf(kind)).words;
  }
  return words;
}

}  // namespace send
