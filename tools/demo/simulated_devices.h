// SPDX-License-Identifier: GPL-3.0-or-later
// The devices the launcher simulates: two USB cutters, one of each supported
// model, and one USB-serial port, all in this process's umockdev testbed.
//
// The USB cutters are served by umockdev's worker thread in this process;
// the program reaches them over umockdev's socket, so they live exactly as
// long as this object. The serial port is a pty: what the program writes is
// read from its master end, which must be drained all the time (a pty holds
// only a few KB before the writer has to wait).
#pragma once

#include "emulated_serial.h"
#include "emulated_usb.h"

#include <cstdint>
#include <string>
#include <vector>

namespace demo {

class SimulatedDevices {
 public:
  // Makes the process's testbed if there is none yet, so call it before
  // anything enumerates udev or opens libusb.
  SimulatedDevices();

  // The pty master to poll for what the program sent to the serial port.
  int serial_fd() const { return serial_.master(); }
  // Moves whatever the serial port has waiting into the received bytes.
  void DrainSerial();

  struct Received {
    std::string file_name;  // in the output folder
    std::string device;     // for people
    std::vector<std::uint8_t> bytes;
  };
  // What each device has received so far, in a fixed order.
  std::vector<Received> AllReceived() const;
  // One line per device, for people.
  std::vector<std::string> Describe() const;

 private:
  support::EmulatedUsb usb_;
  support::EmulatedCutter& roland_;
  support::EmulatedCutter& summa_;
  support::EmulatedSerialPort serial_;
  std::vector<std::uint8_t> serial_bytes_;
};

}  // namespace demo
