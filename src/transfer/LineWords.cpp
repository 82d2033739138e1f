// SPDX-License-Identifier: GPL-3.0-or-later
#include "LineWords.h"

#include "LocalizedText.h"

#include "LineSettingTable.h"

#include <cstdio>

namespace {

// What the settings submenus' items mean on the line, in the table's words;
// an item out of range reads as the table's fallback, as the serial
// connection takes it.
const char* LineWords(LineSettingKind kind, SInt8 item) {
  const LineSettingRow* row = LineSettingInEffect(kind, item);
  return row != nullptr ? LocalizedText("LineWords", row->words)
                        : LocalizedText("LineWords", "handshake as the port has it");
}

long LineValue(LineSettingKind kind, SInt8 item, long fallback) {
  const LineSettingRow* row = LineSettingInEffect(kind, item);
  return row != nullptr ? row->value : fallback;
}

}  // namespace

void DescribeSerialLine(const SerialPortInfoRecord& settings, char* text, size_t size) {
  std::snprintf(text, size, "%s, %s, %s, %s, %s", LineWords(kBaudRateSetting, settings.baudRate),
                LineWords(kDataBitsSetting, settings.dataBits), LineWords(kParitySetting, settings.parity),
                LineWords(kStopBitsSetting, settings.stopBits), LineWords(kHandshakeSetting, settings.handshake));
}

double SerialLineBytesPerSecond(const SerialPortInfoRecord& settings) {
  const long rate = LineValue(kBaudRateSetting, settings.baudRate, 0);
  const long bits = 1 + LineValue(kDataBitsSetting, settings.dataBits, 8) +
                    (LineValue(kParitySetting, settings.parity, 0) != 0 ? 1 : 0) +
                    LineValue(kStopBitsSetting, settings.stopBits, 1);
  return rate > 0 ? double(rate) / double(bits) : 0.0;
}
