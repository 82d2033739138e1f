// SPDX-License-Identifier: GPL-3.0-or-later
// Device URIs of the print-server backend, which also serve as device names
// on the sender's command line:
//
//   plotfeed:/serial/NAME?baud=9600&parity=none&data-bits=8&stop-bits=1&handshake=rtscts
//   plotfeed:/usb/VVVV:PPPP/serial/SERIAL
//   plotfeed:/usb/VVVV:PPPP/port/BUS-PORT[.PORT...]
//   plotfeed:/socket/HOST[:PORT][?timeout=SECONDS]
//   socket://HOST[:PORT][?timeout=SECONDS]
//
// NAME is a serial port's persistent name (its /dev/serial/by-id entry) or
// its kernel name (ttyUSB0), each byte beyond ASCII as %XX (a by-id name
// keeps the adapter's letters in UTF-8); SERIAL is a cutter's serial number as the
// device gives it, each byte that is not unreserved as %XX; a cutter
// without one is named by the USB port it is plugged into. A URI comes from
// outside (the print server's configuration, a command line): parsing is
// strict, and what it gives is only ever compared with the devices discovery
// lists, never used as a path. HOST is a name, an IPv4 address or an IPv6
// address in brackets ([::1]); PORT is 9100 unless given.
#pragma once

#include "SerialTypes.h"

#include <chrono>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace send {

inline constexpr std::string_view kUriScheme = "plotfeed";
// The print server's own scheme for raw TCP, which users know.
inline constexpr std::string_view kSocketScheme = "socket";
inline constexpr std::uint16_t kDefaultNetworkPort = 9100;

struct DeviceAddress {
  enum class Kind { kSerial, kUsb, kNetwork };
  Kind kind = Kind::kSerial;
  // Serial: the port's by-id or kernel name.
  std::string serialPort;
  SerialPortInfoRecord line{};  // the URI's settings over the defaults
  bool hasLineSettings = false;
  // USB: the model and either its serial number or its port path.
  std::uint16_t vendor = 0;
  std::uint16_t product = 0;
  std::string usbSerial;
  std::string usbPort;
  // Network: the cutter's name or address (an IPv6 one without brackets),
  // its port, and how long it may take nothing (zero: the default).
  std::string host;
  std::uint16_t port = kDefaultNetworkPort;
  std::chrono::seconds timeout{0};
};

// True for text that is a device URI (plotfeed: or socket:) rather than a
// name from the device list.
bool IsDeviceUri(std::string_view text);

// Parses a URI. On failure returns nullopt and says why in `error`.
std::optional<DeviceAddress> ParseDeviceUri(std::string_view uri, std::string& error);

// The URI of a serial port with its line settings, and of a cutter.
std::string SerialUri(std::string_view portName, const SerialPortInfoRecord& line);
std::string UsbUri(std::uint16_t vendor, std::uint16_t product, std::string_view serialNumber,
                   std::string_view portPath);

// The URI of a network cutter: plotfeed:/socket/HOST:PORT, with an IPv6
// address in brackets.
std::string NetworkUri(std::string_view host, std::uint16_t port);
// "cutter.example:9100", "[::1]:9100"
std::string NetworkHostPort(std::string_view host, std::uint16_t port);

// The network parts of ParseDeviceUri: a socket:// URI whole, and the rest
// of a plotfeed: URI after "/socket/" with its query (`hasQuery` when it had
// one).
std::optional<DeviceAddress> ParseSocketUri(std::string_view uri, std::string& error);
std::optional<DeviceAddress> ParseNetworkTarget(std::string_view hostPort, bool hasQuery, std::string_view query,
                                                std::string& error);

// Percent-encoding of one path segment: letters, digits and -._~ stay.
std::string EncodeSegment(std::string_view text);

}  // namespace send
