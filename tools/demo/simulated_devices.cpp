// SPDX-License-Identifier: GPL-3.0-or-later
#include "simulated_devices.h"

namespace demo {
namespace {

support::UsbDeviceModel Named(support::UsbDeviceModel model, const char* product) {
  model.productName = product;
  return model;
}

}  // namespace

// Members are built in the order the class declares them: usb_ must come before roland_ and
// summa_, which are references bound to what its Add() returns.
SimulatedDevices::SimulatedDevices()
    : roland_(usb_.Add(Named(support::RolandCutter(), "Demo Cutter"))),
      summa_(usb_.Add(Named(support::SummaCutter(), "Demo Cutter"))),
      serial_(support::SerialPortKind::kUsbSerial, "ttyUSB0") {}

void SimulatedDevices::DrainSerial() {
  const std::vector<unsigned char> got = serial_.ReceiveAvailable();
  serial_bytes_.insert(serial_bytes_.end(), got.begin(), got.end());
}

// The serial entry holds only what DrainSerial() has already moved, so drain once more after the
// program ends and before calling this.
std::vector<SimulatedDevices::Received> SimulatedDevices::AllReceived() const {
  return {
      {"roland.bin", "Roland-style cutter", roland_.Bytes()},
      {"summa.bin", "Summa-style cutter", summa_.Bytes()},
      {"serial.bin", "serial port " + serial_.name(), serial_bytes_},
  };
}

// The USB ids are written out here, not read from the models, so a change of model needs a change
// of text.
std::vector<std::string> SimulatedDevices::Describe() const {
  return {
      "Roland-style cutter, USB 0B75:0302, printer class (USB Device menu: Roland)",
      "Summa-style cutter, USB 099F:0100, vendor class (USB Device menu: Summa Cut)",
      "serial port " + serial_.name() + ", " + serial_.devnode() + " (Serial Port menu: " + serial_.name() + ")",
  };
}

}  // namespace demo
