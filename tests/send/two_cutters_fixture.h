// SPDX-License-Identifier: GPL-3.0-or-later
// The send fixture with a USB cutter and a cutter on a USB serial adapter
// (ttyUSB0) both attached, for cases that run through either.
#pragma once

#include "emulated_serial.h"
#include "emulated_usb.h"
#include "send_fixture.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace plotfeed::testing {

class TwoCuttersFixture : public SendFixture {
 protected:
  TwoCuttersFixture()
      : cutter(usb.Add(support::RolandCutter())),
        port(std::make_unique<support::EmulatedSerialPort>(support::SerialPortKind::kUsbSerial, "ttyUSB0")) {}

  // What the cutter the job went to has received.
  std::vector<std::uint8_t> Received(bool viaSerial) {
    if (!viaSerial) return cutter.Bytes();
    const auto got = port->ReceiveAvailable();
    return std::vector<std::uint8_t>(got.begin(), got.end());
  }

  support::EmulatedUsb usb;
  support::EmulatedCutter& cutter;
  std::unique_ptr<support::EmulatedSerialPort> port;
};

}  // namespace plotfeed::testing
