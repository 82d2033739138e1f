// SPDX-License-Identifier: GPL-3.0-or-later
// The serial ports and network cutters added by `plotfeed-printer add`, kept
// in the state folder (one "NAME<TAB>URI" a line, file "added-devices"). The
// running program reads the file on every rescan and makes a printer of
// each new line: only who may write the state folder may add one. A serial
// port's line settings may be changed later: the file then holds the new
// URI, which the printer's jobs use from their next one (PAPPL keeps the
// URI the printer was made with, and with it the printer's name, ID and
// queue).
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

// Changes the URI of the device added as `name`: the file is written anew
// beside the old one (0600) and renamed over it, so a reader finds the one
// or the other whole. False with `error` when there is no such device or the
// file cannot be written.
bool ChangeAddedDevice(const std::string& stateDir, const std::string& name, const std::string& uri,
                       std::string& error);
std::optional<AddedDevice> FindAddedDevice(const std::string& stateDir, const std::string& name);

// The line settings of a plotfeed: serial URI by option name and value, as
// the form and the command line give them; empty for any other URI.
std::vector<std::pair<std::string, std::string>> LineOptionsOf(const std::string& uri);
// The serial URI `uri` with the options of `line` that have a value set
// (each held to the values `add` takes), the others kept.
std::optional<std::string> ChangedLineUri(const std::string& uri,
                                          const std::vector<std::pair<std::string, std::string>>& line,
                                          std::string& error);
// True when both are plotfeed: serial URIs of one port (whatever its line).
bool SameSerialPort(const std::string& a, const std::string& b);

// The URI a printer's next job goes to: for a serial port added as
// `printerName`, the one the file holds now; else the printer's own.
std::string CurrentDeviceUri(const std::string& stateDir, const std::string& printerName,
                             const std::string& printerUri);

}  // namespace printer
