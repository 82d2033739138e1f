// SPDX-License-Identifier: GPL-3.0-or-later
// The devices the two programs can send to: every serial port and supported
// cutter that the window would list, each with a name to give back on the
// command line, a label in the window's words and a device URI that keeps
// naming it after a replug or a reboot where the device allows.
#pragma once

#include "DeviceUri.h"
#include "SerialTypes.h"
#include "USBTypes.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace send {

struct CatalogEntry {
  enum class Kind { kSerial, kUsb, kNetwork };
  Kind kind = Kind::kSerial;
  std::string name;  // for the command line: ttyUSB0, usb:1-2, socket://cutter.local:9100
  // As the window's menus show it: ttyUSB0, Roland-Test Cutter. The device's
  // own strings in it are written as ShownText writes them; `ttyName` and
  // `serialNumber` stay as the device gives them, for finding it again.
  std::string label;
  // Serial: the kernel name and the persistent names (/dev/serial/by-id)
  // that lead to the same node.
  std::string ttyName;
  std::vector<std::string> persistentNames;
  SerialPortNameRecord serialRecord{};
  // USB: what the connection is built from, and how to find it again.
  USBDeviceInfoRecord usbRecord{};
  std::string serialNumber;
  std::string portPath;  // 1-1.2; empty when the location is unknown
  // Network: the cutter's name or address, its port, and how long it may
  // take nothing (zero: the default).
  std::string host;
  std::uint16_t port = kDefaultNetworkPort;
  std::chrono::seconds timeout{0};
  std::string makeAndModel;  // as a network cutter announces it; may be empty

  // "serial port ttyUSB0", "USB cutter Roland-Test Cutter": the first words
  // of a failure message, as in the window's alert.
  std::string Where() const;
  // The URI of this device (with `line` for a serial port).
  std::string Uri(const SerialPortInfoRecord& line) const;
};

// Asks the registry now. Serial ports first, then cutters, each in
// discovery order.
std::vector<CatalogEntry> DiscoverDevices();

// The entry a device URI names; null when none is attached now, and when
// the URI names a cutter by a serial number that another attached cutter of
// the model gives too (then SharedSerialNumberReason says so).
const CatalogEntry* FindByAddress(const std::vector<CatalogEntry>& entries, const DeviceAddress& address);
// Why a URI that names a shared serial number sends to none of its cutters,
// with the URIs that name each by its port; empty when it names no shared
// number.
std::string SharedSerialNumberReason(const std::vector<CatalogEntry>& entries, const DeviceAddress& address);
// The entry a command-line name names: a name from the list, the device node
// of a listed port or a link to it (/dev/serial/by-id/...). Null when none.
const CatalogEntry* FindByName(const std::vector<CatalogEntry>& entries, const std::string& name);

// A network cutter needs no discovery to be sent to: the entry of the
// address itself.
CatalogEntry NetworkEntry(const DeviceAddress& address);

// A value of an IEEE 1284 device ID made of text from a device: shown by
// the rule for text from outside, without the ID's own ':' and ';'.
std::string DeviceIdValue(const std::string& text);
// A USB cutter's device ID: "MFG:Roland;MDL:GS-24;SN:RX-100;" (the model and
// the serial number only where the cutter gives them).
std::string UsbDeviceId(const CatalogEntry& entry);

// "1-1.2" from an IOKit location (bus in the top byte, a nibble per port).
std::string PortPathFromLocation(std::uint32_t location);

}  // namespace send
