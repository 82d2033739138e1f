// SPDX-License-Identifier: GPL-3.0-or-later
// Helpers shared by the serial tests: records for an emulated port, and the
// device's side of the line settings.
#pragma once

#include "SerialTypes.h"
#include "emulated_serial.h"

#include <termios.h>

#include <cstring>
#include <string>

namespace serial_test {

inline SerialPortNameRecord NameRecord(const std::string& calloutPath) {
  SerialPortNameRecord record{};
  record.ttyName[0] = 0;
  std::strncpy(record.calloutPath, calloutPath.c_str(), sizeof(record.calloutPath) - 1);
  return record;
}

inline SerialPortInfoRecord Settings(int handshake, int baudRate, int dataBits, int parity, int stopBits) {
  return {SInt8(handshake), SInt8(baudRate), SInt8(dataBits), SInt8(parity), SInt8(stopBits)};
}

// The start-up settings: RTS/CTS, 9600, 8 data bits, no parity, 1 stop bit.
inline SerialPortInfoRecord StartSettings() {
  return Settings(kHardwareHandshakeItem, kDefaultBaudItem, kEightDataBitsItem, kNoParityItem, kOneStopBitItem);
}

// The settings of the port's slave end, read through the master.
inline termios DeviceSettings(const support::EmulatedSerialPort& port) {
  termios settings{};
  tcgetattr(port.master(), &settings);
  return settings;
}

inline bool SetDeviceSettings(const support::EmulatedSerialPort& port, const termios& settings) {
  return tcsetattr(port.master(), TCSANOW, &settings) == 0;
}

}  // namespace serial_test
