// The devices the launcher simulates: two USB cutters, one of each supported
// model, in this process's umockdev testbed.
//
// The USB cutters are served by umockdev's worker thread in this process;
// the program reaches them over umockdev's socket, so they live exactly as
// long as this object.
#pragma once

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

  // The descriptor to poll for what the program sent to the serial port;
  // -1 (poll skips it) while no serial port is simulated.
  int serial_fd() const { return -1; }
  // Moves whatever the serial port has waiting into the received bytes.
  void DrainSerial() {}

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
};

}  // namespace demo
