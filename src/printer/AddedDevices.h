// SPDX-License-Identifier: GPL-3.0-or-later
// The serial ports and network cutters added by `plotfeed-printer add`, kept
// in the state folder (one "NAME<TAB>URI" a line, file "added-devices"). The
// running program reads the file on every rescan and makes a printer of
// each new line: only who may write the state folder may add one.
#pragma once

#include "SerialTypes.h"

#include <optional>
#include <string>
#include <vector>

namespace printer {

struct AddedDevice {
  std::string name;
  std::string uri;  // plotfeed:/serial/...?baud=... or plotfeed:/socket/HOST:PORT
};

// A printer name: 1 to 127 printable characters, none of / \ # ? " ' or a
// tab. Empty when good, else why not.
std::string CheckPrinterName(const std::string& name);

// socket://HOST[:PORT] with a host of letters, digits, '.', '-', or an IPv6
// address in brackets. Empty when good, else why not.
std::string CheckSocketUri(const std::string& uri);

// The device an `add` names: a socket:// URI (kept as plotfeed:/socket/...), a plotfeed: serial URI, or a
// serial port that discovery lists (its name, its node, a by-id link), with
// `line` as its settings.
std::optional<AddedDevice> ResolveAddedDevice(const std::string& name, const std::string& device,
                                              const SerialPortInfoRecord& line, bool hasLine, std::string& error);

// The serial line options by name, with the values each takes (for a form).
std::vector<std::pair<std::string, std::vector<std::string>>> LineOptionChoices();
// ResolveAddedDevice with the line options given by name (from a form).
std::optional<AddedDevice> ResolveAddedDeviceWith(const std::string& name, const std::string& device,
                                                  const std::vector<std::pair<std::string, std::string>>& line,
                                                  std::string& error);

std::string AddedDevicesFile(const std::string& stateDir);
std::vector<AddedDevice> ReadAddedDevices(const std::string& stateDir);
// Appends `device`; false with `error` when the name or URI is already there
// or the file cannot be written.
bool AppendAddedDevice(const std::string& stateDir, const AddedDevice& device, std::string& error);

}  // namespace printer
