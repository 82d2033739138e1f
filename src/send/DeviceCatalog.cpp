// SPDX-License-Identifier: GPL-3.0-or-later
#include "DeviceCatalog.h"

#include "LocalizedText.h"

#include "CSerialMacOSX.h"
#include "CUSBMacOSX.h"
#include "CoreFoundation.h"
#include "FilledText.h"
#include "IOKitLib.h"
#include "KnownUSBDevices.h"
#include "LineSettings.h"
#include "USBPortPath.h"
#include "MacMemory.h"
#include "ShownText.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace send {
namespace {

namespace fs = std::filesystem;

// udev's persistent names for serial ports; absent without a udev daemon.
constexpr const char* kPersistentSerialFolder = "/dev/serial/by-id";

// Where a chain of symbolic links ends, as a normal path; empty when a link
// cannot be read or the chain is too long. Follows links by hand:
// umockdev's preload crashes realpath() on an emulated device node.
std::string ResolveLinks(fs::path path) {
  // Bounds a loop of links: a chain of 15 links still resolves, while one of 16 uses up the last
  // pass and gives an empty string.
  constexpr int kMaxLinks = 16;
  for (int hop = 0; hop < kMaxLinks; ++hop) {
    std::error_code error;
    if (!fs::is_symlink(path, error)) return error ? std::string() : path.lexically_normal().string();
    fs::path target = fs::read_symlink(path, error);
    if (error) return {};
    // A relative target counts from the link's own folder, not the working directory:
    // ../../ttyUSB0 in /dev/serial/by-id ends as /dev/ttyUSB0 once normalised.
    path = target.is_absolute() ? target : path.parent_path() / target;
  }
  return {};
}

std::vector<std::string> PersistentNamesOf(const std::string& node) {
  std::vector<std::string> names;
  const std::string target = ResolveLinks(node);
  // Broken links also resolve to an empty string, so going on with an empty target would match
  // them all to this port.
  if (target.empty()) return names;
  std::error_code error;
  // Given an error code, the iterator starts at its end when the folder is absent, so the loop
  // does not run and the port simply has no persistent names.
  for (const auto& link : fs::directory_iterator(kPersistentSerialFolder, error)) {
    if (ResolveLinks(link.path()) == target) names.push_back(link.path().filename().string());
  }
  return names;
}

void AddSerialPorts(std::vector<CatalogEntry>& entries) {
  Handle ports = nullptr;
  const SInt16 count = CSerialMacOSX::FindReadySerialPorts(&ports);
  for (SInt16 i = 0; i < count && ports; ++i) {
    CatalogEntry entry;
    entry.kind = CatalogEntry::Kind::kSerial;
    entry.serialRecord = reinterpret_cast<const SerialPortNameRecord*>(*ports)[i];
    entry.ttyName.assign(reinterpret_cast<const char*>(entry.serialRecord.ttyName + 1), entry.serialRecord.ttyName[0]);
    entry.name = entry.ttyName;
    entry.label = ShownText(entry.ttyName);
    entry.persistentNames = PersistentNamesOf(entry.serialRecord.calloutPath);
    entries.push_back(std::move(entry));
  }
  if (ports) DisposeHandle(ports);
}

// The cutters from the window's own discovery, with the names that find
// each one again: its serial number and its port path.
void AddCutters(std::vector<CatalogEntry>& entries) {
  Handle devices = nullptr;
  const SInt16 count = CUSBMacOSX::FindReadyUSBPorts(&devices);
  for (SInt16 i = 0; i < count && devices; ++i) {
    CatalogEntry entry;
    entry.kind = CatalogEntry::Kind::kUsb;
    entry.usbRecord = reinterpret_cast<const USBDeviceInfoRecord*>(*devices)[i];
    entry.serialNumber.assign(entry.usbRecord.serialNumber,
                              strnlen(entry.usbRecord.serialNumber, sizeof entry.usbRecord.serialNumber - 1));
    char path[kUSBPortPathSize];
    USBDevicePortPath(entry.usbRecord, path);
    entry.portPath = path;
    // The window's label rule, over the same list the window makes.
    char label[256];
    BuildDistinctUSBDeviceLabel(reinterpret_cast<const USBDeviceInfoRecord*>(*devices), count, i, label);
    entry.label = label;
    entries.push_back(std::move(entry));
  }
  if (devices) DisposeHandle(devices);
}

// Command-line names of the cutters: the port path, or the model and a
// number when the location is unknown.
void NameCutters(std::vector<CatalogEntry>& entries) {
  // One counter serves all models and follows list order, so such a name can point to another
  // cutter after the next discovery.
  int unplaced = 0;
  for (CatalogEntry& entry : entries) {
    if (entry.kind != CatalogEntry::Kind::kUsb) continue;
    if (!entry.portPath.empty()) {
      entry.name = "usb:" + entry.portPath;
    } else {
      char name[32];
      std::snprintf(name, sizeof name, "usb:%04x:%04x#%d", entry.usbRecord.vendorID, entry.usbRecord.productID,
                    ++unplaced);
      entry.name = name;
    }
  }
}

// The attached cutters that all give the serial number `address` names,
// in discovery order; empty when the number is not shared.
std::vector<const CatalogEntry*> CuttersSharingTheSerialNumber(const std::vector<CatalogEntry>& entries,
                                                               const DeviceAddress& address) {
  std::vector<const CatalogEntry*> sharing;
  if (address.kind != DeviceAddress::Kind::kUsb || address.usbSerial.empty()) return sharing;
  for (const CatalogEntry& entry : entries)
    if (entry.kind == CatalogEntry::Kind::kUsb && entry.usbRecord.vendorID == address.vendor &&
        entry.usbRecord.productID == address.product && entry.serialNumber == address.usbSerial &&
        entry.usbRecord.serialNumberShared)
      sharing.push_back(&entry);
  return sharing;
}

}  // namespace

std::string PortPathFromLocation(std::uint32_t location) {
  char path[kUSBPortPathSize];
  USBPortPath(location, path);
  return path;
}

std::string CatalogEntry::Where() const {
  if (kind == Kind::kNetwork) return LocalizedText("JobWords", "Network cutter ") + NetworkHostPort(host, port);
  return kind == Kind::kSerial ? LocalizedText("JobWords", "Serial port ") + label
                               : LocalizedText("JobWords", "USB cutter ") + label;
}

std::string CatalogEntry::Uri(const SerialPortInfoRecord& line) const {
  if (kind == Kind::kNetwork) return NetworkUri(host, port);
  if (kind == Kind::kSerial) return SerialUri(persistentNames.empty() ? ttyName : persistentNames.front(), line);
  // A serial number that another cutter of the model gives too names
  // neither: the port does.
  if (usbRecord.serialNumberShared && !portPath.empty())
    return UsbUri(usbRecord.vendorID, usbRecord.productID, {}, portPath);
  return UsbUri(usbRecord.vendorID, usbRecord.productID, serialNumber, portPath);
}

std::vector<CatalogEntry> DiscoverDevices() {
  std::vector<CatalogEntry> entries;
  AddSerialPorts(entries);
  AddCutters(entries);
  NameCutters(entries);
  return entries;
}

CatalogEntry NetworkEntry(const DeviceAddress& address) {
  CatalogEntry entry;
  entry.kind = CatalogEntry::Kind::kNetwork;
  entry.host = address.host;
  entry.port = address.port;
  entry.timeout = address.timeout;
  entry.label = NetworkHostPort(address.host, address.port);
  entry.name = std::string(kSocketScheme) + "://" + entry.label;
  return entry;
}

const CatalogEntry* FindByAddress(const std::vector<CatalogEntry>& entries, const DeviceAddress& address) {
  if (address.kind == DeviceAddress::Kind::kNetwork) return nullptr;  // not discovered: NetworkEntry
  for (const CatalogEntry& entry : entries) {
    if (address.kind == DeviceAddress::Kind::kSerial) {
      if (entry.kind != CatalogEntry::Kind::kSerial) continue;
      if (entry.ttyName == address.serialPort) return &entry;
      for (const std::string& name : entry.persistentNames)
        if (name == address.serialPort) return &entry;
    } else {
      if (entry.kind != CatalogEntry::Kind::kUsb || entry.usbRecord.vendorID != address.vendor ||
          entry.usbRecord.productID != address.product)
        continue;
      // A shared number alone picks none of the cutters that give it.
      if (!address.usbSerial.empty() && entry.serialNumber == address.usbSerial)
        return entry.usbRecord.serialNumberShared ? nullptr : &entry;
      if (!address.usbPort.empty() && entry.portPath == address.usbPort) return &entry;
    }
  }
  return nullptr;
}

std::string SharedSerialNumberReason(const std::vector<CatalogEntry>& entries, const DeviceAddress& address) {
  const std::vector<const CatalogEntry*> sharing = CuttersSharingTheSerialNumber(entries, address);
  if (sharing.empty()) return {};
  // The number came through the URI's strict parse: printable ASCII only.
  char model[16];
  std::snprintf(model, sizeof model, "%04x:%04x", address.vendor, address.product);
  std::string reason = FilledText(LocalizedText("SharedSerialNumber",
                                                "the serial number \xE2\x80\x9C%s\xE2\x80\x9D is given by %s attached "
                                                "cutters of model %s, so it names none of them; name one by its USB "
                                                "port"),
                                  {address.usbSerial, std::to_string(sharing.size()), model});
  std::vector<std::string> uris;
  for (const CatalogEntry* entry : sharing)
    if (!entry->portPath.empty()) uris.push_back(entry->Uri(kDefaultLineSettings));
  for (size_t i = 0; i < uris.size(); ++i)
    reason += (i == 0 ? ": " : i + 1 == uris.size() ? LocalizedText("SharedSerialNumber", " or ") : ", ") + uris[i];
  return reason;
}

const CatalogEntry* FindByName(const std::vector<CatalogEntry>& entries, const std::string& name) {
  for (const CatalogEntry& entry : entries)
    if (entry.name == name) return &entry;
  // A path: only one that leads to the node of a listed port.
  if (name.find('/') != std::string::npos) {
    const std::string target = ResolveLinks(name);
    for (const CatalogEntry& entry : entries) {
      if (entry.kind != CatalogEntry::Kind::kSerial) continue;
      // The plain comparison comes first, so a port's own node path is found even when its links
      // cannot be resolved.
      if (name == entry.serialRecord.calloutPath) return &entry;
      if (!target.empty() && target == ResolveLinks(entry.serialRecord.calloutPath)) return &entry;
    }
  }
  return nullptr;
}

std::string DeviceIdValue(const std::string& text) {
  std::string out;
  for (char c : ShownText(text))
    if (c != ':' && c != ';') out += c;
  return out;
}

std::string UsbDeviceId(const CatalogEntry& entry) {
  const USBDeviceInfoRecord& record = entry.usbRecord;
  const KnownUSBDevice* row = FindKnownUSBDevice(record.vendorID, record.productID);
  const std::string model(record.deviceName, strnlen(record.deviceName, sizeof record.deviceName - 1));
  std::string id = "MFG:" + DeviceIdValue(row != nullptr ? row->make : "Unknown") + ";";
  if (!model.empty()) id += "MDL:" + DeviceIdValue(model) + ";";
  if (!entry.serialNumber.empty()) id += "SN:" + DeviceIdValue(entry.serialNumber) + ";";
  return id;
}

}  // namespace send
