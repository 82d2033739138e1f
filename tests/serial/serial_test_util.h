// SPDX-License-Identifier: GPL-3.0-or-later
// Helpers shared by the serial tests: records for an emulated port, and the
// device's side of the line settings.
#pragma once

#include "SerialTypes.h"
#include "emulated_serial.h"

#include <dirent.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <termios.h>

#include <cstring>
#include <string>
#include <vector>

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

// The descriptors of this process that are open on the pty behind the port,
// the program's own among them. A test asks the line through these: while
// the program has the port in exclusive mode, a new open of it is refused to
// anyone but root.
inline std::vector<int> DescriptorsOnThePort(const support::EmulatedSerialPort& port) {
  std::vector<int> found;
  char pty[64];
  struct stat device {};
  if (ptsname_r(port.master(), pty, sizeof pty) != 0 || stat(pty, &device) != 0) return found;
  DIR* fds = opendir("/proc/self/fd");
  if (fds == nullptr) return found;
  while (const dirent* entry = readdir(fds)) {
    struct stat open {};
    const int fd = std::atoi(entry->d_name);
    if (entry->d_name[0] == '.' || fd == dirfd(fds) || fstat(fd, &open) != 0) continue;
    if (S_ISCHR(open.st_mode) && open.st_rdev == device.st_rdev) found.push_back(fd);
  }
  closedir(fds);
  return found;
}

}  // namespace serial_test
