// SPDX-License-Identifier: GPL-3.0-or-later
#include "LineSettings.h"

#include <algorithm>
#include <iterator>

namespace send {
namespace {

// Translates serial line settings between their texts and the item numbers kept in a
// SerialPortInfoRecord, using one set of tables for both directions. A Choice pairs a text with
// its item; an Option ties a setting's name to its rows and to the record field it fills.
// SetLineOption goes from text to item, while LineSettingsQuery and DescribeLineSettings go back
// through Field and TextFor, so a text the setter accepts is the text written out again.
struct Choice {
  std::string_view text;
  SInt8 item;
};

// The rows of each settings submenu, in item order.
constexpr Choice kBaudRates[] = {
    {"50", 1},     {"75", 2},     {"110", 3},    {"134", 4},    {"150", 5},    {"200", 6},     {"300", 7},
    {"600", 8},    {"1200", 9},   {"1800", 10},  {"2400", 11},  {"4800", 12},  {"9600", 13},   {"14400", 14},
    {"19200", 15}, {"28800", 16}, {"38400", 17}, {"57600", 18}, {"76800", 19}, {"115200", 20}, {"230400", 21}};
constexpr Choice kParities[] = {{"none", 1}, {"odd", 2}, {"even", 3}};
constexpr Choice kDataBits[] = {{"5", 1}, {"6", 2}, {"7", 3}, {"8", 4}};
constexpr Choice kStopBits[] = {{"1", 1}, {"2", 2}};
constexpr Choice kHandshakes[] = {{"rtscts", 1}, {"xonxoff", 2}, {"none", 3}};

struct Option {
  std::string_view name;
  const Choice* begin;
  const Choice* end;
  SInt8 SerialPortInfoRecord::*field;
};

// The order here is the order of the parameters in LineSettingsQuery. The names must stay in step
// with the literals DescribeLineSettings passes to Field, which dereferences the lookup result
// directly.
const Option kOptions[] = {
    {"baud", std::begin(kBaudRates), std::end(kBaudRates), &SerialPortInfoRecord::baudRate},
    {"parity", std::begin(kParities), std::end(kParities), &SerialPortInfoRecord::parity},
    {"data-bits", std::begin(kDataBits), std::end(kDataBits), &SerialPortInfoRecord::dataBits},
    {"stop-bits", std::begin(kStopBits), std::end(kStopBits), &SerialPortInfoRecord::stopBits},
    {"handshake", std::begin(kHandshakes), std::end(kHandshakes), &SerialPortInfoRecord::handshake},
};

const Option* FindOption(std::string_view name) {
  for (const Option& option : kOptions)
    if (option.name == name) return &option;
  return nullptr;
}

// The text of an item; an item outside the rows is shown as the row the
// connection falls back to (the one a default-valued field names).
std::string_view TextFor(const Option& option, SInt8 item, SInt8 fallback) {
  // Two passes, so that a real match wins over the fallback. A baud item of 0 is in no row, so the
  // second pass looks for the default's 13 and gives "9600".
  for (const Choice* c = option.begin; c != option.end; ++c)
    if (c->item == item) return c->text;
  for (const Choice* c = option.begin; c != option.end; ++c)
    if (c->item == fallback) return c->text;
  return option.begin->text;
}

std::string Field(const SerialPortInfoRecord& settings, std::string_view name) {
  const Option& option = *FindOption(name);
  return std::string(TextFor(option, settings.*option.field, kDefaultLineSettings.*option.field));
}

}  // namespace

bool IsLineOption(std::string_view name) { return FindOption(name) != nullptr; }

bool SetLineOption(SerialPortInfoRecord& settings, std::string_view name, std::string_view value, std::string& error) {
  const Option* option = FindOption(name);
  if (!option) {
    error = "unknown line setting \"" + std::string(name) + "\"";
    return false;
  }
  // The comparison is exact: "09600" and "RTSCTS" are refused. The record is written only on a
  // match, so a failed call leaves it as it was.
  for (const Choice* c = option->begin; c != option->end; ++c) {
    if (c->text == value) {
      settings.*option->field = c->item;
      return true;
    }
  }
  // The allowed values come from the same rows, for example: invalid parity "mark" (one of: none
  // odd even).
  error = "invalid " + std::string(name) + " \"" + std::string(value) + "\" (one of:";
  for (const Choice* c = option->begin; c != option->end; ++c) error += " " + std::string(c->text);
  error += ")";
  return false;
}

std::string LineSettingsQuery(const SerialPortInfoRecord& settings) {
  std::string query;
  for (const Option& option : kOptions) {
    // Names and values come from the tables, which hold only letters, digits and hyphens, so
    // nothing needs percent-encoding.
    if (!query.empty()) query += '&';
    query += std::string(option.name) + "=" + Field(settings, option.name);
  }
  return query;
}

std::string DescribeLineSettings(const SerialPortInfoRecord& settings) {
  const std::string parity = Field(settings, "parity");
  const std::string handshake = Field(settings, "handshake");
  const std::string stop = Field(settings, "stop-bits");
  return Field(settings, "baud") + " bit/s, " + Field(settings, "data-bits") + " data bits, " +
         (parity == "none" ? "no" : parity) + " parity, " + stop + (stop == "1" ? " stop bit, " : " stop bits, ") +
         (handshake == "rtscts"    ? "RTS/CTS"
          : handshake == "xonxoff" ? "XON/XOFF"
                                   : "no handshake");
}

}  // namespace send
