// SPDX-License-Identifier: GPL-3.0-or-later
// The cutters and serial ports discovery finds, in the words the printer
// side needs (their URIs, labels and device IDs), without the send loop's
// headers: those and PAPPL's cannot meet in one file (the send loop's
// namespace is named like the socket call that CUPS's headers declare).
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace printer {

struct FoundDevice {
  bool usb = false;      // a USB cutter; else a serial port
  std::string label;     // the window's label: "Roland-Test Cutter", "ttyUSB0"
  std::string uri;       // plotfeed:/usb/... or plotfeed:/serial/... (default line settings)
  std::string deviceId;  // IEEE 1284: "MFG:Roland;MDL:Test Cutter;SN:RX-100;"
  std::string info;      // for a list: "Roland-Test Cutter (USB 1-1)"
};

// One walk of the registry, taken now.
class DeviceSnapshot {
 public:
  DeviceSnapshot();
  ~DeviceSnapshot();
  DeviceSnapshot(const DeviceSnapshot&) = delete;
  DeviceSnapshot& operator=(const DeviceSnapshot&) = delete;

  const std::vector<FoundDevice>& devices() const { return devices_; }

  enum class Presence { kNotOurs, kAttached, kAbsentCutter, kAbsentSerialPort };
  // "Serial port ttyUSB0: 19200 baud, 8 data bits, no parity, 1 stop bit,
  // RTS/CTS" for a plotfeed:/serial URI, "USB cutter" for a USB one; empty
  // for any other. In `language` (as LocalizedTextIn takes it; nullptr: the
  // program's own).
  static std::string Describe(const std::string& uri, const char* language = nullptr);
  // True for a well-formed plotfeed: URI.
  static bool IsOurs(const std::string& uri);
  // Whether the device of a plotfeed: URI is among these.
  Presence Find(const std::string& uri) const;

 private:
  struct Entries;
  std::unique_ptr<Entries> entries_;
  std::vector<FoundDevice> devices_;
};

}  // namespace printer
