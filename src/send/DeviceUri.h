// SPDX-License-Identifier: GPL-3.0-or-later
// Device URIs of the print-server backend, which also serve as device names
// on the sender's command line:
//
//   plotfeed:/serial/NAME?baud=9600&parity=none&data-bits=8&stop-bits=1&handshake=rtscts
//   plotfeed:/usb/VVVV:PPPP/serial/SERIAL
//   plotfeed:/usb/VVVV:PPPP/port/BUS-PORT[.PORT...]
//
// NAME is a serial port's persistent name (its /dev/serial/by-id entry) or
// its kernel name (ttyUSB0); SERIAL is a cutter's serial number as the
// device gives it, each byte that is not unreserved as %XX; a cutter
// without one is named by the USB port it is plugged into. A URI comes from
// outside (the print server's configuration, a command line): parsing is
// strict, and what it gives is only ever compared with the devices discovery
// lists, never used as a path.
#pragma once

#include "SerialTypes.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace send {

inline constexpr std::string_view kUriScheme = "plotfeed";

struct DeviceAddress {
  enum class Kind { kSerial, kUsb };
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
};

// Parses a URI. On failure returns nullopt and says why in `error`.
std::optional<DeviceAddress> ParseDeviceUri(std::string_view uri, std::string& error);

// The URI of a serial port with its line settings, and of a cutter.
std::string SerialUri(std::string_view portName, const SerialPortInfoRecord& line);
std::string UsbUri(std::uint16_t vendor, std::uint16_t product, std::string_view serialNumber,
                   std::string_view portPath);

// Percent-encoding of one path segment: letters, digits and -._~ stay.
std::string EncodeSegment(std::string_view text);

}  // namespace send
