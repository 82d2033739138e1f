// SPDX-License-Identifier: GPL-3.0-or-later
#include "DeviceUri.h"

#include "LocalizedText.h"

#include "LineSettings.h"
#include "ShownText.h"
#include "UriQuery.h"

#include <cstdio>
#include <vector>

namespace send {
namespace {

// A persistent serial name is made of these (udev builds by-id names from
// the adapter's strings with anything else replaced by '_'), and of letters
// beyond ASCII: udev keeps valid UTF-8, so "usb-Müller_…" is a by-id name.
bool IsPortNameCharacter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
         c == '.' || c == ':' || c == '+' || c == '@' || c == ',' || c == '=' || static_cast<unsigned char>(c) >= 0x80;
}

// A port name the URI may give: never one that would be another path (".",
// "..", a slash) and, beyond ASCII, only whole UTF-8 characters that show as
// themselves (no C1 control, no bidirectional mark, no broken sequence).
bool IsPortName(const std::string& name) {
  if (name.empty() || name.size() > 200 || name == "." || name == "..") return false;
  for (char c : name)
    if (!IsPortNameCharacter(c)) return false;
  return ShownText(name) == name;
}

bool IsUnreserved(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_' || c == '~';
}

// Gives -1 for anything but a hex digit, which callers must test before using the value in a sum.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The byte that the escape %XX at text[at] stands for; -1 for a broken one.
int EscapedByte(std::string_view text, size_t at) {
  if (at + 2 >= text.size()) return -1;
  const int high = HexValue(text[at + 1]);
  const int low = HexValue(text[at + 2]);
  return high < 0 || low < 0 ? -1 : high * 16 + low;
}

// Decodes %XX; refuses a broken escape, a byte outside printable ASCII
// written as it is (a URI is ASCII: SerialUri escapes every other byte), and
// anything that decodes to a control character, DEL or a slash. An escape
// may stand for a byte beyond ASCII: IsPortName then asks for UTF-8.
std::optional<std::string> DecodeSegment(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte >= 0x7F) return std::nullopt;
    if (c == '%') {
      const int escaped = EscapedByte(text, i);
      if (escaped < 0) return std::nullopt;
      c = static_cast<char>(escaped);
      byte = static_cast<unsigned char>(escaped);
      i += 2;
    }
    if (byte < 0x20 || byte == 0x7F || c == '/') return std::nullopt;
    out += c;
  }
  return out;
}

// Decodes a serial number segment. A serial number is the device's own
// string and UsbUri encodes every byte of it that is not unreserved, so a
// %XX may stand for any byte but NUL (a slash, a control, a byte of UTF-8
// beyond ASCII); written as it is, only printable ASCII. What it gives is
// only compared with what discovery read from the device.
std::optional<std::string> DecodeSerialNumber(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      const auto byte = static_cast<unsigned char>(text[i]);
      if (byte < 0x20 || byte >= 0x7F) return std::nullopt;
      out += text[i];
      continue;
    }
    const int escaped = EscapedByte(text, i);
    if (escaped <= 0) return std::nullopt;
    out += static_cast<char>(escaped);
    i += 2;
  }
  return out;
}

// Returns at least one part and keeps empty ones: "" gives one empty part, and "a//b" gives three.
// The parts are views into `text`, which must outlive them.
std::vector<std::string_view> Split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  for (;;) {
    const size_t at = text.find(separator, start);
    parts.push_back(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
    if (at == std::string_view::npos) return parts;
    start = at + 1;
  }
}

std::optional<std::uint16_t> ParseHexId(std::string_view text) {
  // Exactly four digits keep the value within 16 bits: "0b75" runs through 0, 11 and 183 to 2933.
  if (text.size() != 4) return std::nullopt;
  unsigned value = 0;
  for (char c : text) {
    const int digit = HexValue(c);
    if (digit < 0) return std::nullopt;
    value = value * 16 + unsigned(digit);
  }
  return static_cast<std::uint16_t>(value);
}

// BUS-PORT[.PORT...], each a decimal number without leading zeros.
bool IsPortPath(std::string_view text) {
  const size_t dash = text.find('-');
  if (dash == std::string_view::npos || text.size() > 32) return false;
  auto isNumber = [](std::string_view n) {
    // Port paths are later compared as text, so each number may have only one spelling: "1-01"
    // would never equal the "1-1" that discovery writes.
    if (n.empty() || n.size() > 3 || (n.size() > 1 && n[0] == '0')) return false;
    for (char c : n)
      if (c < '0' || c > '9') return false;
    return true;
  };
  if (!isNumber(text.substr(0, dash))) return false;
  // Split keeps empty parts, so "1-" and "1-1." fail here, as does a second dash, which is left
  // inside a port number.
  for (std::string_view port : Split(text.substr(dash + 1), '.'))
    if (!isNumber(port)) return false;
  return true;
}

bool ParseQuery(std::string_view query, DeviceAddress& address, std::string& error) {
  address.line = kDefaultLineSettings;
  address.hasLineSettings = true;
  std::vector<std::string> seen;
  for (std::string_view pair : Split(query, '&')) {
    const size_t equals = pair.find('=');
    if (equals == std::string_view::npos) {
      error = LocalizedText("Options", "a line setting without a value: \"") + std::string(pair) + "\"";
      return false;
    }
    const std::string name(pair.substr(0, equals));
    const std::string_view value = pair.substr(equals + 1);
    for (const std::string& earlier : seen) {
      if (earlier == name) {
        error = LocalizedText("Options", "the line setting \"") + name + LocalizedText("Options", "\" is given twice");
        return false;
      }
    }
    seen.push_back(name);
    if (!SetLineOption(address.line, name, value, error)) return false;
  }
  return true;
}

}  // namespace

std::string EncodeSegment(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (IsUnreserved(c)) {
      out += c;
    } else {
      char escape[4];
      // The cast stops a negative char from being widened: byte 0xE9 must give "%E9", not the
      // first digits of FFFFFFE9.
      std::snprintf(escape, sizeof escape, "%%%02X", static_cast<unsigned char>(c));
      out += escape;
    }
  }
  return out;
}

std::string SerialUri(std::string_view portName, const SerialPortInfoRecord& line) {
  return std::string(kUriScheme) + ":/serial/" + EncodeSegment(portName) + "?" + LineSettingsQuery(line);
}

std::string UsbUri(std::uint16_t vendor, std::uint16_t product, std::string_view serialNumber,
                   std::string_view portPath) {
  char ids[16];
  // Padded to four digits because ParseHexId accepts no other length: 2463 is written as 099f.
  std::snprintf(ids, sizeof ids, "%04x:%04x", vendor, product);
  std::string uri = std::string(kUriScheme) + ":/usb/" + ids;
  // The serial number wins over the port path, as it still names the cutter when it is plugged in
  // elsewhere.
  if (!serialNumber.empty()) return uri + "/serial/" + EncodeSegment(serialNumber);
  return uri + "/port/" + std::string(portPath);
}

std::optional<DeviceAddress> ParseDeviceUri(std::string_view uri, std::string& error) {
  const std::string prefix = std::string(kUriScheme) + ":";
  if (uri.size() > 1024) {
    error = LocalizedText("Options", "the device URI is too long");
    return std::nullopt;
  }
  if (uri.substr(0, kSocketScheme.size() + 1) == std::string(kSocketScheme) + ":") return ParseSocketUri(uri, error);
  if (uri.substr(0, prefix.size()) != prefix) {
    error = LocalizedText("Options", "not a plotfeed: device URI");
    return std::nullopt;
  }
  const auto parts = SplitUriQuery(uri.substr(prefix.size()), error);
  if (!parts) return std::nullopt;
  const auto [rest, hasQuery, query] = *parts;
  if (rest.substr(0, 2) == "//") {
    error = LocalizedText("Options", "a device URI names no host: write plotfeed:/usb/... or plotfeed:/serial/...");
    return std::nullopt;
  }
  const std::vector<std::string_view> segments = Split(rest, '/');
  // segments[0] is empty: the path starts with '/'.
  if (segments.size() < 2 || !segments[0].empty()) {
    error = LocalizedText("Options", "a device URI starts with plotfeed:/usb/ or plotfeed:/serial/");
    return std::nullopt;
  }

  if (segments[1] == "socket") {
    if (segments.size() != 3) {
      error = LocalizedText("Options", "a network URI names one cutter: plotfeed:/socket/HOST:PORT");
      return std::nullopt;
    }
    return ParseNetworkTarget(segments[2], hasQuery, query, error);
  }
  DeviceAddress address;
  if (segments[1] == "serial") {
    address.kind = DeviceAddress::Kind::kSerial;
    if (segments.size() != 3) {
      error = LocalizedText("Options", "a serial URI names one port: plotfeed:/serial/NAME");
      return std::nullopt;
    }
    auto name = DecodeSegment(segments[2]);
    if (!name || !IsPortName(*name)) {
      error = LocalizedText("Options", "invalid serial port name in the device URI");
      return std::nullopt;
    }
    address.serialPort = *name;
    address.line = kDefaultLineSettings;
    if (hasQuery && !ParseQuery(query, address, error)) return std::nullopt;
    return address;
  }
  if (segments[1] == "usb") {
    address.kind = DeviceAddress::Kind::kUsb;
    if (hasQuery) {
      error = LocalizedText("Options", "line settings apply to serial ports only, not to a USB cutter");
      return std::nullopt;
    }
    if (segments.size() != 5) {
      error = LocalizedText(
          "Options", "a USB URI is plotfeed:/usb/VVVV:PPPP/serial/NUMBER or plotfeed:/usb/VVVV:PPPP/port/BUS-PORT");
      return std::nullopt;
    }
    const size_t colon = segments[2].find(':');
    auto vendor = colon == std::string_view::npos ? std::nullopt : ParseHexId(segments[2].substr(0, colon));
    auto product = colon == std::string_view::npos ? std::nullopt : ParseHexId(segments[2].substr(colon + 1));
    if (!vendor || !product) {
      error = LocalizedText("Options", "invalid vendor:product in the device URI (four hex digits each)");
      return std::nullopt;
    }
    address.vendor = *vendor;
    address.product = *product;
    if (segments[3] == "serial") {
      auto serial = DecodeSerialNumber(segments[4]);
      if (!serial || serial->empty() || serial->size() > 126) {
        error = LocalizedText("Options", "invalid serial number in the device URI");
        return std::nullopt;
      }
      address.usbSerial = *serial;
      return address;
    }
    if (segments[3] == "port") {
      if (!IsPortPath(segments[4])) {
        error = LocalizedText("Options", "invalid USB port in the device URI (for example 1-1.2)");
        return std::nullopt;
      }
      address.usbPort = std::string(segments[4]);
      return address;
    }
    error = LocalizedText("Options", "a USB URI names the cutter by serial/ or port/");
    return std::nullopt;
  }
  error = LocalizedText("Options", "a device URI starts with plotfeed:/usb/ or plotfeed:/serial/");
  return std::nullopt;
}

}  // namespace send
