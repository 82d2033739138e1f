// SPDX-License-Identifier: GPL-3.0-or-later
#include "AddedDevices.h"

#include "DeviceCatalog.h"
#include "DeviceUri.h"
#include "LineSettings.h"
#include "LocalizedText.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <fstream>

namespace printer {

std::string CheckPrinterName(const std::string& name) {
  if (name.empty()) return LocalizedText("PrinterCommand", "a printer name cannot be empty");
  if (name.size() > 127) return LocalizedText("PrinterCommand", "a printer name has at most 127 characters");
  for (char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7f || std::strchr("/\\#?\"'", c))
      return LocalizedText("PrinterCommand", "a printer name cannot hold control characters or any of / \\ # ? \" '");
  }
  return {};
}

std::string CheckSocketUri(const std::string& uri) {
  constexpr std::string_view kPrefix = "socket://";
  if (uri.rfind(kPrefix, 0) != 0)
    return LocalizedText("PrinterCommand", "a network cutter's URI starts with socket://");
  std::string rest = uri.substr(kPrefix.size());
  if (!rest.empty() && rest.back() == '/') rest.pop_back();
  std::string host = rest, port;
  if (!rest.empty() && rest[0] == '[') {
    const size_t close = rest.find(']');
    if (close == std::string::npos) return LocalizedText("PrinterCommand", "an IPv6 address is closed with ]");
    host = rest.substr(1, close - 1);
    if (host.empty() || host.find_first_not_of("0123456789abcdefABCDEF:.") != std::string::npos)
      return LocalizedText("PrinterCommand", "bad IPv6 address '") + host + "'";
    const std::string after = rest.substr(close + 1);
    if (!after.empty()) {
      if (after[0] != ':') return LocalizedText("PrinterCommand", "bad text after the address");
      port = after.substr(1);
    }
  } else {
    if (const size_t colon = rest.find(':'); colon != std::string::npos) {
      host = rest.substr(0, colon);
      port = rest.substr(colon + 1);
    }
    if (host.empty()) return LocalizedText("PrinterCommand", "a network cutter's URI names a host");
    for (char c : host)
      if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-')
        return LocalizedText("PrinterCommand", "bad host name '") + host + "'";
  }
  if (!port.empty() || rest.find(':') != std::string::npos) {
    if (host.empty() && rest[0] != '[') return LocalizedText("PrinterCommand", "a network cutter's URI names a host");
    int number = 0;
    auto [stop, error] = std::from_chars(port.data(), port.data() + port.size(), number);
    if (port.empty() || error != std::errc() || stop != port.data() + port.size() || number < 1 || number > 65535)
      return LocalizedText("PrinterCommand", "bad port '") + port + "'";
  }
  return {};
}

namespace {

// socket://HOST:PORT as the send programs name a network cutter
// (plotfeed:/socket/HOST:PORT): its jobs go through their medium, which a
// cancel ends at once and which finishes only when the cutter acknowledged
// every byte.
std::string SendProgramsUri(const std::string& socketUri) {
  std::string error;
  const auto address = send::ParseDeviceUri(socketUri, error);
  if (!address || address->kind != send::DeviceAddress::Kind::kNetwork) return socketUri;
  return send::NetworkUri(address->host, address->port);
}

}  // namespace

std::optional<AddedDevice> ResolveAddedDevice(const std::string& name, const std::string& device,
                                              const SerialPortInfoRecord& line, bool hasLine, std::string& error) {
  error = CheckPrinterName(name);
  if (!error.empty()) return std::nullopt;
  if (device.rfind("socket:", 0) == 0) {
    if (hasLine) {
      error = LocalizedText("PrinterCommand", "line options are for serial ports, not network cutters");
      return std::nullopt;
    }
    error = CheckSocketUri(device);
    if (!error.empty()) return std::nullopt;
    return AddedDevice{name, SendProgramsUri(device)};
  }
  if (device.rfind(send::kUriScheme, 0) == 0) {
    const auto address = send::ParseDeviceUri(device, error);
    if (!address) return std::nullopt;
    if (address->kind != send::DeviceAddress::Kind::kSerial) {
      error =
          LocalizedText("PrinterCommand", "USB cutters are found by themselves; add serial ports and network cutters");
      return std::nullopt;
    }
    if (hasLine) {
      error = LocalizedText("PrinterCommand", "give the line settings in the URI or as options, not both");
      return std::nullopt;
    }
    return AddedDevice{name, device};
  }
  const std::vector<send::CatalogEntry> entries = send::DiscoverDevices();
  const send::CatalogEntry* entry = send::FindByName(entries, device);
  if (!entry || entry->kind != send::CatalogEntry::Kind::kSerial) {
    error = entry ? "USB cutters are found by themselves; add serial ports and network cutters"
                  : LocalizedText("PrinterCommand", "no serial port '") + device +
                        LocalizedText("PrinterCommand", "' is attached");
    return std::nullopt;
  }
  return AddedDevice{name, entry->Uri(line)};
}

std::vector<std::pair<std::string, std::vector<std::string>>> LineOptionChoices() {
  std::vector<std::pair<std::string, std::vector<std::string>>> choices;
  for (const char* name : {"baud", "data-bits", "parity", "stop-bits", "handshake"}) {
    std::vector<std::string> values = send::LineOptionValues(name);
    // The start value first: what the form shows before it is changed.
    const std::string start = send::LineOptionStart(name);
    std::erase(values, start);
    values.insert(values.begin(), start);
    choices.emplace_back(name, std::move(values));
  }
  return choices;
}

std::optional<AddedDevice> ResolveAddedDeviceWith(const std::string& name, const std::string& device,
                                                  const std::vector<std::pair<std::string, std::string>>& line,
                                                  std::string& error) {
  SerialPortInfoRecord settings = send::kDefaultLineSettings;
  bool changed = false;
  for (const auto& [option, value] : line) {
    if (value.empty()) continue;
    if (!send::SetLineOption(settings, option, value, error)) return std::nullopt;
    changed = changed || value != send::LineOptionStart(option);
  }
  return ResolveAddedDevice(name, device, settings, changed, error);
}

std::string AddedDevicesFile(const std::string& stateDir) { return stateDir + "/added-devices"; }

std::vector<AddedDevice> ReadAddedDevices(const std::string& stateDir) {
  std::vector<AddedDevice> devices;
  std::ifstream file(AddedDevicesFile(stateDir));
  std::string text;
  while (std::getline(file, text)) {
    const size_t tab = text.find('\t');
    if (tab == std::string::npos) continue;
    AddedDevice device{text.substr(0, tab), text.substr(tab + 1)};
    // A line written by hand is held to the rules `add` keeps.
    std::string error;
    if (!CheckPrinterName(device.name).empty()) continue;
    if (device.uri.rfind("socket:", 0) == 0) {
      if (!CheckSocketUri(device.uri).empty()) continue;
      device.uri = SendProgramsUri(device.uri);
    } else if (!send::ParseDeviceUri(device.uri, error)) {
      continue;
    }
    devices.push_back(std::move(device));
  }
  return devices;
}

namespace {

// Adding and changing take the state folder's lock, the web page's requests
// and the command line alike: an append made to the old file while a change
// renames the new one over it would be lost.
class FolderLock {
 public:
  explicit FolderLock(const std::string& dir) : fd_(open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    if (fd_ >= 0) flock(fd_, LOCK_EX);
  }
  ~FolderLock() {
    if (fd_ >= 0) close(fd_);
  }
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

 private:
  int fd_;
};

std::string WriteError(const std::string& path, int error) {
  return LocalizedText("PrinterCommand", "cannot write ") + path + ": " + std::strerror(error);
}

}  // namespace

bool AppendAddedDevice(const std::string& stateDir, const AddedDevice& given, std::string& error) {
  const FolderLock lock(stateDir);
  AddedDevice device = given;
  if (device.uri.rfind("socket:", 0) == 0) device.uri = SendProgramsUri(device.uri);
  for (const AddedDevice& known : ReadAddedDevices(stateDir)) {
    if (known.name == device.name) {
      error = LocalizedText("PrinterCommand", "a printer named '") + device.name +
              LocalizedText("PrinterCommand", "' was added already");
      return false;
    }
    if (known.uri == device.uri) {
      error = LocalizedText("PrinterCommand", "that device was added already, as '") + known.name + "'";
      return false;
    }
  }
  const std::string path = AddedDevicesFile(stateDir);
  const int fd = open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) {
    const std::string why = std::strerror(errno);
    error = LocalizedText("PrinterCommand", "cannot write ") + path + ": " + why;
    return false;
  }
  const std::string text = device.name + "\t" + device.uri + "\n";
  const bool wrote = write(fd, text.data(), text.size()) == ssize_t(text.size());
  const int saved = errno;
  close(fd);
  if (!wrote) {
    error = LocalizedText("PrinterCommand", "cannot write ") + path + ": " + std::strerror(saved);
    return false;
  }
  return true;
}

std::optional<AddedDevice> FindAddedDevice(const std::string& stateDir, const std::string& name) {
  for (AddedDevice& device : ReadAddedDevices(stateDir))
    if (device.name == name) return std::move(device);
  return std::nullopt;
}

bool ChangeAddedDevice(const std::string& stateDir, const std::string& name, const std::string& uri,
                       std::string& error) {
  const FolderLock lock(stateDir);
  const std::string path = AddedDevicesFile(stateDir);
  // Every other line stays as it was, one written by hand too.
  std::ifstream old(path);
  std::string text, line;
  bool found = false;
  while (std::getline(old, line)) {
    if (!found && line.rfind(name + "\t", 0) == 0) {
      line = name + "\t" + uri;
      found = true;
    }
    text += line + "\n";
  }
  old.close();
  if (!found) {
    error = LocalizedText("PrinterCommand", "no serial port was added as '") + name + "'";
    return false;
  }
  std::string temporary = path + ".XXXXXX";
  const int fd = mkostemp(temporary.data(), O_CLOEXEC);  // 0600
  if (fd < 0) {
    error = WriteError(path, errno);
    return false;
  }
  bool good = write(fd, text.data(), text.size()) == ssize_t(text.size()) && fsync(fd) == 0;
  int saved = errno;
  good = close(fd) == 0 && good;
  if (good && rename(temporary.c_str(), path.c_str()) != 0) {
    good = false;
    saved = errno;
  }
  if (!good) {
    unlink(temporary.c_str());
    error = WriteError(path, saved);
    return false;
  }
  return true;
}

std::vector<std::pair<std::string, std::string>> LineOptionsOf(const std::string& uri) {
  std::string error;
  const auto address = send::ParseDeviceUri(uri, error);
  if (!address || address->kind != send::DeviceAddress::Kind::kSerial) return {};
  // "baud=9600&parity=none&..."
  std::vector<std::pair<std::string, std::string>> options;
  const std::string query = send::LineSettingsQuery(address->line);
  for (size_t at = 0; at < query.size();) {
    size_t end = query.find('&', at);
    if (end == std::string::npos) end = query.size();
    const std::string pair = query.substr(at, end - at);
    if (const size_t equals = pair.find('='); equals != std::string::npos)
      options.emplace_back(pair.substr(0, equals), pair.substr(equals + 1));
    at = end + 1;
  }
  return options;
}

std::optional<std::string> ChangedLineUri(const std::string& uri,
                                          const std::vector<std::pair<std::string, std::string>>& line,
                                          std::string& error) {
  const auto address = send::ParseDeviceUri(uri, error);
  if (!address) return std::nullopt;
  if (address->kind != send::DeviceAddress::Kind::kSerial) {
    error = LocalizedText("PrinterCommand", "only a serial port has line settings");
    return std::nullopt;
  }
  SerialPortInfoRecord settings = address->line;
  for (const auto& [option, value] : line)
    if (!value.empty() && !send::SetLineOption(settings, option, value, error)) return std::nullopt;
  return send::SerialUri(address->serialPort, settings);
}

bool SameSerialPort(const std::string& a, const std::string& b) {
  std::string error;
  const auto first = send::ParseDeviceUri(a, error);
  const auto second = send::ParseDeviceUri(b, error);
  return first && second && first->kind == send::DeviceAddress::Kind::kSerial &&
         second->kind == send::DeviceAddress::Kind::kSerial && first->serialPort == second->serialPort;
}

std::string CurrentDeviceUri(const std::string& stateDir, const std::string& printerName,
                             const std::string& printerUri) {
  const auto added = FindAddedDevice(stateDir, printerName);
  return added && SameSerialPort(added->uri, printerUri) ? added->uri : printerUri;
}

}  // namespace printer
